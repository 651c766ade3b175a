/*
 * Checks the decision part of the searches on hand-made results, without touching the machine.
 * IsAnyVersionInRange is given version bounds and a list of found versions; MatchSearchResult is
 * given a criterion and a complete SearchResult. The last test shows which field of the result
 * counts for which search type, by offering results that have only one field filled.
 */
#include "core/Text.h"
#include "setup/checks/SearchVerdict.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The search type stays at its default, as only the two bounds matter here.
SearchCriterion Range(const wchar_t* verMin, const wchar_t* verMax)
{
    SearchCriterion criterion;
    criterion.verMin = verMin;
    criterion.verMax = verMax;
    return criterion;
}

TEST(SearchVerdict, FoundVersionsAgainstTheRange)
{
    const struct {
        const wchar_t* verMin;
        const wchar_t* verMax;
        std::vector<std::wstring> found;
        bool satisfied;
    } cases[] = {
        {L"", L"", {}, false},
        {L"", L"", {L"0.0.0.0"}, true},
        {L"", L"", {L"not a version"}, true},
        {L"2.0", L"", {L"1.9", L"2.1"}, true},
        {L"2.0", L"1.5", {L"1.9", L"2.1"}, false},
        {L"2.0", L"", {L"2.0.0.0"}, true},
        {L"", L"1.5", {L"1.5.0.1", L"1.5"}, true},
        {L"", L"1.5", {L"1.5.0.1"}, false},
        {L"1.6", L"", {L"1.5", L"1.6", L"1.6.0_07"}, true},
        {L"", L"7", {L"0.0.0.0"}, false},
        {L"1", L"", {L"0.0.0.0", L"abc"}, false},
        {L"1.0", L"3.0", {L"0.0.0.0", L"2.5.0.1"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToNarrow(std::wstring(c.verMin) + L" to " + c.verMax));
        EXPECT_EQ(IsAnyVersionInRange(Range(c.verMin, c.verMax), c.found), c.satisfied);
    }
}

TEST(SearchVerdict, ValueTextsAgainstTheOperatorLetter)
{
    // The first letter of the reference is the operator, the rest its operand. Text operators
    // respect case. G and L are strict and compare whole numbers of any length: cut to 32 bits,
    // 4294967296 would be 0 and wrongly less than 1. Empty text counts as 0, but "abc" or an
    // operand like "1x" makes the comparison fail.
    const struct {
        const wchar_t* text;
        const wchar_t* reference;
        bool holds;
    } cases[] = {
        {L"barfoo", L"Efoo", true},
        {L"barfoo", L"Sbar", true},
        {L"barfoo", L"Mbarfoo", true},
        {L"barfoo", L"mbarfoo", false},
        {L"barfoo", L"Mbar", false},
        {L"barfoo", L"Cfoo", true},
        {L"barfoo", L"CFoo", false},
        {L"barfoo", L"Xbaz", true},
        {L"barfoo", L"Xrfo", false},
        {L"barfoo", L"Dbarfoo", false},
        {L"barfoo", L"Dbar", true},
        {L"foo", L"Ebarfoo", false},
        {L"barfoo", L"E", true},
        {L"12", L"G10", true},
        {L"10", L"G10", false},
        {L"abc", L"G10", false},
        {L"12", L"G1x", false},
        {L"", L"L5", true},
        {L"", L"G0", false},
        {L"5", L"L5", false},
        {L"007", L"L10", true},
        {L"123456789012345678901234567890", L"G99999999999999999999", true},
        {L"123456789012345678901234567890", L"L123456789012345678901234567891", true},
        {L"4294967296", L"G4294967295", true},
        {L"4294967296", L"L1", false},
        {L"barfoo", L"", false},
        {L"barfoo", L"Qbarfoo", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToNarrow(std::wstring(c.text) + L" " + c.reference));
        SearchCriterion criterion;
        criterion.searchType = kValueComparedSearch;
        criterion.refContent = c.reference;
        SearchResult result;
        result.text = c.text;
        EXPECT_EQ(MatchSearchResult(criterion, result), c.holds);
    }
}

TEST(SearchVerdict, EachTypeTakesItsOwnPartOfTheResult)
{
    SearchResult versions;
    versions.found = {L"1.0"};
    SearchResult flagged;
    flagged.flag = true;
    const SearchResult nothing;
    const struct {
        int type;
        // A reference to one of the three results above, which outlive the table.
        const SearchResult& result;
        bool satisfied;
    } cases[] = {
        {kFileVersionSearch, versions, true}, {kFileVersionSearch, flagged, false},
        {kSubkeySearch, versions, true},      {kValueDataSearch, versions, true},
        {kProductSearch, versions, true},     {kRelatedProductsSearch, versions, true},
        {kKeyExistsSearch, versions, false},  {kKeyExistsSearch, flagged, true},
        {kKeyAbsentSearch, flagged, true},    {kValueExistsSearch, flagged, true},
        {kValueAbsentSearch, versions, false}, {kProgramSearch, flagged, true},
        {kProgramSearch, versions, false},    {11, nothing, true},
        {-1, nothing, true},
    };
    for (const auto& c : cases) {
        SearchCriterion criterion;
        criterion.searchType = c.type;
        EXPECT_EQ(MatchSearchResult(criterion, c.result), c.satisfied) << c.type;
    }
}

}  // namespace
