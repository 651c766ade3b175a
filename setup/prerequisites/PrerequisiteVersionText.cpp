/*
 * Builds the version text from two parts, the limits required and the search outcome. A lone
 * version search supplies both parts itself; otherwise the prerequisite's limits and state do.
 */
#include "setup/prerequisites/PrerequisiteVersionText.h"

#include "core/TextFormat.h"
#include "resources/StringIds.h"
#include "setup/ui/ResourceStrings.h"

namespace {

// Relies on the order of the search type values: whatever lies between the two bounds counts as a
// version search.
bool IsVersionSearch(int type)
{
    return type >= kFileVersionSearch && type <= kRelatedProductsSearch;
}

std::wstring FoundVersions(const Prerequisite& prerequisite)
{
    // Only the first search's results are read, which suits the caller's single search. Versions
    // 4.0 and 4.5 become "4.0, 4.5".
    std::wstring joined;
    if (!prerequisite.searchResults.empty()) {
        for (const std::wstring& version : prerequisite.searchResults.front().found) {
            if (!joined.empty())
                joined += L", ";
            joined += version;
        }
    }
    if (joined.empty())
        return LoadResString(IDS_FOUND_NOTHING);
    return FormatTextById(IDS_FOUND_VERSIONS, {joined});
}

}  // namespace

std::wstring FormatRequirement(const std::wstring& verMin, const std::wstring& verMax)
{
    // An empty limit is an open end, so both must be tested together before either is tested
    // alone.
    if (verMin.empty() && verMax.empty())
        return LoadResString(IDS_REQUIRED_ANY);
    if (verMin.empty())
        return FormatTextById(IDS_REQUIRED_AT_MOST, {verMax});
    if (verMax.empty())
        return FormatTextById(IDS_REQUIRED_AT_LEAST, {verMin});
    return FormatTextById(IDS_REQUIRED_BETWEEN, {verMin, verMax});
}

std::wstring PrerequisiteVersionText(const Prerequisite& prerequisite, int state)
{
    if (prerequisite.searches.size() == 1 && IsVersionSearch(prerequisite.searches.front().searchType)) {
        const SearchCriterion& search = prerequisite.searches.front();
        return FormatRequirement(search.verMin, search.verMax) + FoundVersions(prerequisite);
    }
    return FormatRequirement(prerequisite.verMin, prerequisite.verMax) +
           LoadResString(state == kPrerequisitePresent ? IDS_FOUND_ACCEPTABLE : IDS_FOUND_NOTHING);
}
