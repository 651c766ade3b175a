#pragma once
// Whether what a search found satisfies its criterion: found versions against
// the criterion's range, and value texts against the operator of its
// reference content.

#include "setup/options/SearchCriterion.h"
#include "setup/system/Version.h"

#include <string>
#include <string_view>
#include <vector>

// The lowest and highest acceptable version; a zero version is no bound.
struct SearchRange {
    explicit SearchRange(const SearchCriterion& criterion)
        : minimum(criterion.verMin), maximum(criterion.verMax)
    {
    }
    SearchRange() = default;

    Version minimum;
    Version maximum;
};

// Without bounds every version satisfies the range, a file without a
// version included; with either bound a zero version never does.
bool IsVersionInRange(const SearchRange& range, const Version& version);

// Some found text, read as a version, lies in the criterion's range;
// nothing found never does.
bool IsAnyVersionInRange(const SearchCriterion& criterion, const std::vector<std::wstring>& found);

// The letter's test of the text against the operand: C contains, X does not
// contain, S starts with, E ends with, M equals, D differs, G and L greater
// and less as decimal numbers of any length (both all digits, an empty text
// counting as 0). Texts compare exactly; any other letter gives false.
bool CompareWithOperator(std::wstring_view text, std::wstring_view operand, wchar_t letter);

// The verdict for one criterion of any type on what its search found. A type
// the engine does not know is satisfied.
bool MatchSearchResult(const SearchCriterion& criterion, const SearchResult& result);
