/*
 * Feeds tables of literal cases to the version type and checks parsing, comparison, the zero and
 * unset tests and the text form. The version tables reach the assertions either through
 * Version::Compare and its sibling checks or through Is, which turns a mismatch into a message.
 * Those messages are written with Version::ToString, the function the last test checks, so read
 * them with care when that test fails too.
 */
#include "setup/system/Version.h"
#include "tests/NarrowText.h"

#include <gtest/gtest.h>

namespace {

::testing::AssertionResult Is(const Version& v, Version expected)
{
    // Returning an AssertionResult lets EXPECT_TRUE print both versions instead of a bare false.
    if (Version::Equals(v, expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Narrow(Version::ToString(v)) << " is not " << Narrow(Version::ToString(expected));
}

// Any run of other characters separates the numbers, and leading zeros drop out, so "4.09.00.0904"
// gives 4, 9, 0, 904. A number above 2147483647 among the first four fails the whole parse and
// leaves all parts zero, even those read before it. From the fifth run on the size no longer
// matters.
TEST(Version, ParsingTakesTheFirstFourRunsOfDigits)
{
    const struct {
        std::wstring_view text;
        bool parsed;
        Version expected;
    } cases[] = {
        {L"", false, {}},
        {L"abc", false, {}},
        {L"x2", true, {2, 0, 0, 0}},
        {L"3.1", true, {3, 1, 0, 0}},
        {L"4.09.00.0904", true, {4, 9, 0, 904}},
        {L"1.6.0_07", true, {1, 6, 0, 7}},
        {L"1-2", true, {1, 2, 0, 0}},
        {L"1,2", true, {1, 2, 0, 0}},
        {L"version 1 and then 2", true, {1, 2, 0, 0}},
        {L"1.2.3.4.5", true, {1, 2, 3, 4}},
        {L"6.0.2900.2180", true, {6, 0, 2900, 2180}},
        {L"2147483647", true, {2147483647, 0, 0, 0}},
        {L"2147483648", false, {}},
        {L"1.2.99999999999999999999", false, {}},
        {L"1.2.3.4.99999999999", true, {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        // Starting from nines shows that Parse overwrites every part: missing ones become zero,
        // and a failed parse clears the old version.
        Version v(9, 9, 9, 9);
        EXPECT_EQ(v.Parse(c.text), c.parsed) << Narrow(c.text);
        EXPECT_TRUE(Is(v, c.expected)) << Narrow(c.text);
        // The constructor has no result to report a failure, so unreadable text simply gives the
        // zero version.
        EXPECT_TRUE(Is(Version(c.text), c.expected)) << Narrow(c.text);
    }
}

// 1.10 is above 1.9 because 10 > 9, where a text comparison would say the opposite. Missing parts
// count as zero, and parts are signed, so -1 sorts below zero.
TEST(Version, PartsCompareAsNumbersInOrder)
{
    const struct {
        Version a, b;
        int expected;
    } cases[] = {
        {Version(L"1.10"), Version(L"1.9"), 1},
        {Version(L"1.9"), Version(L"1.10"), -1},
        {Version(L"2.0"), Version(L"1.99.99.99"), 1},
        {Version(L"1.2.3.4"), Version(L"1.2.3.5"), -1},
        {Version(L"1.2"), Version(L"1.2.0.0"), 0},
        {Version(-1, 0, 0, 0), Version(), -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Version::Compare(c.a, c.b), c.expected)
            << Narrow(Version::ToString(c.a)) << " vs " << Narrow(Version::ToString(c.b));
        EXPECT_EQ(Version::Equals(c.a, c.b), c.expected == 0);
    }
}

// Four zeros are both zero and unset. 65535 means unset only when all four parts hold it; a single
// one is an ordinary number.
TEST(Version, AllZeroIsZeroAndAll65535IsOnlyUnset)
{
    const struct {
        Version v;
        bool zero, unset;
    } cases[] = {
        {Version(), true, true},
        {Version(65535, 65535, 65535, 65535), false, true},
        {Version(0, 0, 0, 1), false, false},
        {Version(0, 65535, 0, 0), false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Version::IsZero(c.v), c.zero) << Narrow(Version::ToString(c.v));
        EXPECT_EQ(Version::IsUnset(c.v), c.unset) << Narrow(Version::ToString(c.v));
    }
}

TEST(Version, TheTextFormEndsAtTheLastSignificantPart)
{
    const struct {
        Version v;
        std::wstring_view expected;
    } cases[] = {
        {Version(1, 0, 0, 0), L"1.0"},
        {Version(6, 0, 2900, 2180), L"6.0.2900.2180"},
        {Version(1, 2, 0, 3), L"1.2.0.3"},
        {Version(5, 65535, 65535, 65535), L"5.65535"},
        {Version(0, 0, 0, 7), L"0.0.0.7"},
        {Version(4, 9, 0, 904), L"4.9.0.904"},
        {Version(65535, 65535, 65535, 65535), L"0.0.0.0"},
        {Version(), L"0.0.0.0"},
        // Neither zero nor unset, so not written as the unset version.
        {Version(0, 65535, 0, 0), L"0.65535"},
        {Version(65535, 0, 0, 0), L"65535.0"},
        {Version(0, 0, 65535, 0), L"0.0"},
        {Version(-1, 2, 0, 0), L"-1.2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Version::ToString(c.v), c.expected) << Narrow(c.expected);
}

}  // namespace
