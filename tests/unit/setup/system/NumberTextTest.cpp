#include "setup/system/NumberText.h"
#include "setup/system/SystemErrorText.h"
#include "tests/NarrowText.h"

#include <gtest/gtest.h>

namespace {

TEST(NumberText, DecimalsAreReadUpToTheFirstOtherCharacter)
{
    // Leading spaces are skipped but a tab is not. A minus may be followed by a plus, but not the
    // other way round. 4294967297 is 2^32 + 1 and wraps to 1.
    const struct {
        std::wstring_view text;
        int expected;
    } cases[] = {
        {L" -12a", -12}, {L"+7", 7}, {L"-+5", -5}, {L"+-5", 0},  {L"--5", 0}, {L"", 0},
        {L"abc", 0},     {L"\t5", 0}, {L"   42x", 42}, {L"1031;", 1031}, {L"007", 7},
        {L"2147483647", 2147483647}, {L"4294967297", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseDecimal(c.text), c.expected) << Narrow(c.text);
}

TEST(NumberText, AllDigitsMeansAsciiDigitsOnly)
{
    // An empty text counts as all digits, so callers that need a number must check for it
    // themselves.
    const struct {
        std::wstring_view text;
        bool expected;
    } cases[] = {
        {L"0123456789", true}, {L"", true}, {L"12a", false}, {L"-1", false}, {L" 1", false}, {L"\u0661", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsAllDigits(c.text), c.expected) << Narrow(c.text);
}

TEST(NumberText, ByteSizesInKilobytesOrMegabytes)
{
    const struct {
        int bytes;
        std::wstring_view expected;
    } cases[] = {
        {0, L"0.00 KB"},       {50, L"0.04 KB"},          {500, L"0.48 KB"},         {1023, L"0.99 KB"},
        {1024, L"1 KB"},       {1048576, L"1024 KB"},     {1048577, L"1.00 MB"},     {1100000, L"1.04 MB"},
        {1572864, L"1.50 MB"}, {2147483647, L"2047.99 MB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatByteSize(c.bytes, ByteUnits{}), c.expected) << c.bytes;
}

TEST(NumberText, ByteSizesReadInTheUsersFormat)
{
    const ByteUnits french{L",", L"Ko", L"Mo"};
    EXPECT_EQ(FormatByteSize(0, french), L"0,00 Ko");
    EXPECT_EQ(FormatByteSize(2048, french), L"2 Ko");
    EXPECT_EQ(FormatByteSize(1572864, french), L"1,50 Mo");
    // The test runs on an English system.
    EXPECT_EQ(FormatByteSize(1100000), L"1.04 MB");
}

TEST(SystemErrorText, SystemAndInternetTextsKeepTheirLineBreaksOrBecomeTheNumber)
{
    // A code without a text becomes its signed decimal number, so 0xE000000F reads -536870897. The
    // message wording depends on the system the test runs on.
    const struct {
        DWORD code;
        std::wstring_view expected;
    } cases[] = {
        {ERROR_FILE_NOT_FOUND, L"File not found.\r\n"},
        {12007, L"The server name could not be resolved.\r\n"},
        {99999, L"99999"},
        {0xE000000F, L"-536870897"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatSystemError(c.code), c.expected) << c.code;
}

}  // namespace
