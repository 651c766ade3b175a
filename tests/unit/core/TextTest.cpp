/*
 * Pins the string helpers through tables, one test for each helper or closely related group. Many
 * rows hold limits that callers depend on: which functions know only ASCII letters, what an empty
 * text gives, and whether embedded NULs survive. Rows with a NUL use sv literals, since a plain
 * literal converted to a view would end at the first one.
 */
#include "core/Text.h"

#include <gtest/gtest.h>

#include <climits>

using namespace std::literals;

TEST(TextTest, IntToString)
{
    // INT_MIN has no positive counterpart in an int, so negating the value before taking its
    // digits would overflow.
    const struct {
        int value;
        std::wstring_view expected;
    } cases[] = {
        {0, L"0"}, {7, L"7"}, {-42, L"-42"}, {1000000, L"1000000"},
        {INT_MAX, L"2147483647"}, {INT_MIN, L"-2147483648"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IntToString(c.value), c.expected) << c.value;
}

TEST(TextTest, StringToIntAndLong)
{
    // Leading white space, one sign and then digits are read up to the first other character, so
    // "12.9" gives 12 and "- 5" gives 0. Values out of range stop at the nearest limit instead of
    // wrapping.
    const struct {
        std::wstring_view text;
        int expected;
    } cases[] = {
        {L"  -12abc", -12}, {L"abc", 0}, {L"", 0}, {L"42", 42}, {L"+7", 7}, {L"007", 7},
        {L"\t\r\n 5", 5}, {L"-", 0}, {L"- 5", 0}, {L"+-5", 0}, {L"1 2", 1}, {L"12.9", 12},
        {L"2147483647", INT_MAX}, {L"2147483648", INT_MAX}, {L"99999999999999999999", INT_MAX},
        {L"-2147483648", INT_MIN}, {L"-2147483649", INT_MIN}, {L"-99999999999999999999", INT_MIN},
    };
    for (const auto& c : cases) {
        // The view is copied into a std::wstring because GoogleTest messages can print that type
        // but not a wide view. StringToLong shares the expected values since long has 32 bits on
        // Windows.
        EXPECT_EQ(StringToInt(c.text), c.expected) << std::wstring(c.text);
        EXPECT_EQ(StringToLong(c.text), c.expected) << std::wstring(c.text);
    }
}

TEST(TextTest, ByteForUnitConversions)
{
    // Each byte becomes the code unit of the same value, with no code page involved. The way back
    // keeps only the low byte, so U+0141 turns into 0x41, the letter A.
    EXPECT_EQ(ToWide("A\xC4\xFF\x80"sv), L"A\u00C4\u00FF\u0080");
    EXPECT_EQ(ToWide("a\0b"sv), L"a\0b"sv);
    EXPECT_EQ(ToNarrow(L"A\u00C4\u0141\uFFFF"), "A\xC4\x41\xFF");
    EXPECT_EQ(ToNarrow(L"a\0b"sv), "a\0b"sv);
}

TEST(TextTest, ToLowerAndToUpperChangeAsciiLettersOnly)
{
    // The characters next to A-Z and a-z in ASCII, such as "@" and "[", catch a range that is off
    // by one.
    const struct {
        std::wstring_view text, lower, upper;
    } cases[] = {
        {L"MiXeD 123_", L"mixed 123_", L"MIXED 123_"},
        {L"@AZ[`az{", L"@az[`az{", L"@AZ[`AZ{"},
        {L"\u00C4\u00E4\u0391\u03B1", L"\u00C4\u00E4\u0391\u03B1", L"\u00C4\u00E4\u0391\u03B1"},
        {L"", L"", L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToLower(c.text), c.lower) << std::wstring(c.text);
        EXPECT_EQ(ToUpper(c.text), c.upper) << std::wstring(c.text);
    }
}

TEST(TextTest, IsAllUpperCaseLooksAtLettersOnly)
{
    // Unlike ToLower, this check knows letters beyond ASCII: U+00E4 makes it false. A text without
    // letters, even an empty one, counts as upper case.
    const struct {
        std::wstring_view text;
        bool expected;
    } cases[] = {
        {L"INSTALLDIR_2", true}, {L"Foo", false}, {L"", true}, {L"123 _.-", true}, {L"ABc", false},
        {L"\u00C4\u00D6", true}, {L"A\u00E4", false}, {L"\u0391\u0392", true}, {L"\u03B1", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsAllUpperCase(c.text), c.expected) << std::wstring(c.text);
}

TEST(TextTest, IsNumber)
{
    // Digits of other scripts count, while signs, spaces and points do not. An empty text passes,
    // so a caller that needs a digit must check for that itself.
    const struct {
        std::wstring_view text;
        bool expected;
    } cases[] = {
        {L"0123456789", true}, {L"", true}, {L"12a", false}, {L"-1", false}, {L"+1", false},
        {L" 1", false}, {L"1.5", false}, {L"\u0661\u0662", true}, {L"\uFF11", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsNumber(c.text), c.expected) << std::wstring(c.text);
}

TEST(TextTest, StartsWith)
{
    // An empty prefix never matches, not even an empty text.
    const struct {
        std::wstring_view text, prefix;
        bool expected;
    } cases[] = {
        {L"abc", L"ab", true}, {L"abc", L"abc", true}, {L"abc", L"", false}, {L"", L"", false},
        {L"ab", L"abc", false}, {L"abc", L"AB", false}, {L"abc", L"bc", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StartsWith(c.text, c.prefix), c.expected) << std::wstring(c.text) << L" / " << std::wstring(c.prefix);
}

TEST(TextTest, CompareNoCaseIgnoresAsciiCaseOnly)
{
    // expected is the sign of the result.
    const struct {
        std::wstring_view a, b;
        int expected;
    } cases[] = {
        {L"ProductCode", L"PRODUCTCODE", 0}, {L"", L"", 0}, {L"a", L"B", -1}, {L"B", L"a", 1},
        {L"ab", L"ABC", -1}, {L"abc", L"AB", 1}, {L"", L"a", -1},
        // Both sides fold the same way, so '_' sorts alike against 'A' and 'a'.
        {L"_", L"A", -1}, {L"_", L"a", -1},
        {L"\u00C4", L"\u00E4", -1}, {L"a\0b"sv, L"A\0B"sv, 0}, {L"a\0b"sv, L"A\0C"sv, -1},
    };
    for (const auto& c : cases) {
        int result = CompareNoCase(c.a, c.b);
        // Reduces the result to -1, 0 or 1, since only its sign is promised: for 5 this is 1 - 0,
        // for -5 it is 0 - 1.
        EXPECT_EQ((result > 0) - (result < 0), c.expected) << std::wstring(c.a) << L" / " << std::wstring(c.b);
    }
}

TEST(TextTest, Trimming)
{
    // TrimTrailingSpaces removes spaces alone, so "a \t " keeps its tab. The other three also take
    // tabs and line ends, but leave the vertical tab and the no-break space.
    const struct {
        std::wstring_view text, trailingSpaces, right, left, both;
    } cases[] = {
        {L"  a b  ", L"  a b", L"  a b", L"a b  ", L"a b"},
        {L"\ta b\n", L"\ta b\n", L"\ta b", L"a b\n", L"a b"},
        {L"a \t ", L"a \t", L"a", L"a \t ", L"a"},
        {L"   ", L"", L"", L"", L""},
        {L" \t\r\n", L" \t\r\n", L"", L"", L""},
        {L"", L"", L"", L"", L""},
        {L"\va\u00A0", L"\va\u00A0", L"\va\u00A0", L"\va\u00A0", L"\va\u00A0"},
    };
    for (const auto& c : cases) {
        std::wstring text(c.text);
        TrimTrailingSpaces(text);
        EXPECT_EQ(text, c.trailingSpaces) << std::wstring(c.text);
        EXPECT_EQ(TrimRight(c.text), c.right) << std::wstring(c.text);
        EXPECT_EQ(TrimLeft(c.text), c.left) << std::wstring(c.text);
        EXPECT_EQ(Trim(c.text), c.both) << std::wstring(c.text);
    }
}

TEST(TextTest, ReplaceAll)
{
    // The search goes on behind each replacement and never looks at inserted text: "aaa" with "aa"
    // to "b" gives "ba", and "a" to "aa" ends after two steps. An empty search text changes
    // nothing.
    const struct {
        std::wstring_view text, search, replacement, expected;
    } cases[] = {
        {L"aaa", L"aa", L"b", L"ba"}, {L"", L"a", L"b", L""}, {L"abc", L"", L"x", L"abc"},
        {L"a.b.c", L".", L"::", L"a::b::c"}, {L"abab", L"ab", L"", L""}, {L"xyz", L"q", L"r", L"xyz"},
        {L"aa", L"a", L"aa", L"aaaa"}, {L"Abc", L"a", L"x", L"Abc"}, {L"ab", L"abc", L"x", L"ab"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceAll(c.text, c.search, c.replacement), c.expected) << std::wstring(c.text);
}

TEST(TextTest, SplitStringAlwaysAddsTheLastPiece)
{
    // The pieces outnumber the separators found by one, so an empty text gives one empty piece.
    // Matching runs from the left, which is why "a:::b" leaves ":b".
    const struct {
        std::wstring_view text, separator;
        std::vector<std::wstring> expected;
    } cases[] = {
        {L"a;b;", L";", {L"a", L"b", L""}}, {L"", L";", {L""}}, {L"a", L";", {L"a"}},
        {L";;", L";", {L"", L"", L""}}, {L"a::b", L"::", {L"a", L"b"}}, {L"a:::b", L"::", {L"a", L":b"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitString(c.text, c.separator), c.expected) << std::wstring(c.text);
}

TEST(TextTest, SplitToArrayDropsThePieceAfterAFinalSeparator)
{
    // Only the empty piece at the very end is dropped. Empty pieces at the start or in the middle
    // stay, so ";" alone gives one and an empty text gives none.
    const struct {
        std::wstring_view text, separator;
        std::vector<std::wstring> expected;
    } cases[] = {
        {L"a;b;", L";", {L"a", L"b"}}, {L";a", L";", {L"", L"a"}}, {L"a;;b", L";", {L"a", L"", L"b"}},
        {L"", L";", {}}, {L"a", L";", {L"a"}}, {L";", L";", {L""}}, {L"aXb", L"x", {L"aXb"}},
        {L"a<>b<>", L"<>", {L"a", L"b"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitToArray(c.text, c.separator), c.expected) << std::wstring(c.text);
}

TEST(TextTest, SplitMultiStringStaysWithinLength)
{
    // The characters past length are never NUL, so reading them would show.
    const struct {
        // Reading ends at the first empty string or at the length, whichever comes first. With
        // length 4, "ab\0cdef" gives "ab" and the cut-off "c".
        std::wstring_view buffer;
        std::size_t length;
        std::vector<std::wstring> expected;
    } cases[] = {
        {L"a\0bc\0\0"sv, 7, {L"a", L"bc"}},
        {L"a\0\0b\0"sv, 5, {L"a"}},
        {L"ab\0cdef"sv, 4, {L"ab", L"c"}},
        {L"abcdef"sv, 3, {L"abc"}},
        {L"a\0bc"sv, 2, {L"a"}},
        {L"xyz"sv, 0, {}},
        {L"\0a\0"sv, 3, {}},
    };
    for (const auto& c : cases) {
        // The entry already there shows that new strings are appended and the list is not cleared.
        std::vector<std::wstring> items{L"kept"};
        SplitMultiString(c.buffer.data(), c.length, items);
        std::vector<std::wstring> expected{L"kept"};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(items, expected) << std::wstring(c.buffer.substr(0, c.length));
    }
}

TEST(TextTest, JoinStrings)
{
    // Empty items still get their separators, so two of them joined by ";" give ";".
    const struct {
        std::vector<std::wstring> items;
        std::wstring_view separator, expected;
    } cases[] = {
        {{}, L", ", L""}, {{L"a"}, L", ", L"a"}, {{L"a", L"", L"b"}, L";", L"a;;b"},
        {{L"", L""}, L";", L";"}, {{L"a", L"b"}, L"", L"ab"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JoinStrings(c.separator, c.items), c.expected) << std::wstring(c.expected);
}
