/*
 * Judges a finished search without touching the system. MatchSearchResult chooses the test by
 * search type: version texts go through the range check, existence and program searches already
 * carry their answer in the flag, and compared values go through the operator letter. The switch
 * has to be kept in step with the one that runs the searches, because a type missing here counts
 * as satisfied.
 */
#include "setup/checks/SearchVerdict.h"

#include "setup/system/NumberText.h"

#include <algorithm>

namespace {

std::wstring_view WithoutLeadingZeros(std::wstring_view digits)
{
    // Text of zeros only gives npos, which the minimum turns into the full length, so 000 becomes
    // empty and equals 0.
    return digits.substr(std::min(digits.find_first_not_of(L'0'), digits.size()));
}

// -1, 0 or 1 as the first decimal number is lower than, equal to or higher
// than the second; texts of digits only, of any length.
int CompareDecimals(std::wstring_view a, std::wstring_view b)
{
    a = WithoutLeadingZeros(a);
    b = WithoutLeadingZeros(b);
    // Without leading zeros the longer number is the higher one: 010 against 9 becomes 10 against
    // 9 and is decided by length. Only equal lengths need the character comparison, so no number
    // can overflow.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

}  // namespace

bool IsVersionInRange(const SearchRange& range, const Version& version)
{
    // Has to come before the zero test below, or a file without a version would fail a criterion
    // that sets no bounds.
    if (Version::IsZero(range.minimum) && Version::IsZero(range.maximum))
        return true;
    if (Version::IsZero(version))
        return false;
    // Both bounds are inclusive: with 2.0 as the minimum and no maximum, 2.0 itself passes and 1.9
    // does not.
    if (!Version::IsZero(range.minimum) && Version::Compare(range.minimum, version) > 0)
        return false;
    return Version::IsZero(range.maximum) || Version::Compare(version, range.maximum) <= 0;
}

bool IsAnyVersionInRange(const SearchCriterion& criterion, const std::vector<std::wstring>& found)
{
    const SearchRange range(criterion);
    return std::any_of(found.begin(), found.end(),
                       [&](const std::wstring& text) { return IsVersionInRange(range, Version(text)); });
}

bool CompareWithOperator(std::wstring_view text, std::wstring_view operand, wchar_t letter)
{
    switch (letter) {
    // An empty operand is contained in every text, so C then holds and X does not.
    case L'C':
        return text.find(operand) != std::wstring_view::npos;
    case L'X':
        return text.find(operand) == std::wstring_view::npos;
    case L'S':
        return text.starts_with(operand);
    case L'E':
        return text.ends_with(operand);
    case L'M':
        return text == operand;
    case L'D':
        return text != operand;
    case L'G':
        // One character that is not a digit, such as a dot or a minus sign, makes both G and L
        // false.
        return IsAllDigits(text) && IsAllDigits(operand) && CompareDecimals(text, operand) > 0;
    case L'L':
        return IsAllDigits(text) && IsAllDigits(operand) && CompareDecimals(text, operand) < 0;
    default:
        return false;
    }
}

bool MatchSearchResult(const SearchCriterion& criterion, const SearchResult& result)
{
    switch (criterion.searchType) {
    case kFileVersionSearch:
    case kSubkeySearch:
    case kValueDataSearch:
    case kProductSearch:
    case kRelatedProductsSearch:
        return IsAnyVersionInRange(criterion, result.found);
    case kKeyExistsSearch:
    case kKeyAbsentSearch:
    case kValueExistsSearch:
    case kValueAbsentSearch:
    case kProgramSearch:
        return result.flag;
    case kValueComparedSearch: {
        std::wstring_view reference = criterion.refContent;
        // The first character is the operator and the rest the operand: G10 asks for a number
        // above 10. The emptiness test protects substr and front.
        return !reference.empty() && CompareWithOperator(result.text, reference.substr(1), reference.front());
    }
    default:
        return true;
    }
}
