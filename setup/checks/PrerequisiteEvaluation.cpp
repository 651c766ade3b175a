// The setup options' questions that run the search engine and the tests of
// the running system.
#include "core/Text.h"
#include "setup/checks/SearchEngine.h"
#include "setup/checks/SystemRequirements.h"
#include "setup/options/SetupOptions.h"

#include <algorithm>

namespace {

// IsOsAtLeast picks the one of the three minimums that belongs to the running platform, so the
// other two have no effect here.
bool IsForThisSystem(const Prerequisite& prerequisite)
{
    return IsOsAtLeast(prerequisite.minWin9xVer, prerequisite.minWinNTVer, prerequisite.minWinNT64Ver);
}

// Asked for only after the searches have failed. A kind that is neither a URL nor a site to open
// counts as carried in the package.
int MissingState(int kind)
{
    switch (kind) {
    case kUrlSource:
        return kPrerequisiteToDownload;
    case kOpenSiteSource:
        return kPrerequisiteOpenSite;
    default:
        return kPrerequisiteFromPackage;
    }
}

}  // namespace

bool SetupOptions::HasInstallerPrerequisite() const
{
    // Only a prerequisite's first search is looked at, and the emptiness test has to come before
    // front().
    return std::any_of(prerequisites.begin(), prerequisites.end(), [](const Prerequisite& prerequisite) {
        return IsForThisSystem(prerequisite) && !prerequisite.searches.empty() &&
               CompareNoCase(prerequisite.searches.front().searchString, L"[SystemFolder]msi.dll") == 0;
    });
}

void EvaluatePrerequisite(std::size_t index, SetupOptions& options)
{
    Prerequisite& prerequisite = options.prerequisites[index];
    // Tested before the searches, so a prerequisite meant for another system or language runs none
    // of them and keeps its earlier searchResults.
    if (!IsForThisSystem(prerequisite) || !PrereqLanguageMatches(prerequisite.languageList)) {
        prerequisite.state = kPrerequisiteNotApplicable;
        return;
    }
    // A lower-case x anywhere in the options selects the 64-bit registry view.
    const bool registry64 = prerequisite.options.find(L'x') != std::wstring::npos;
    // The options also act as the package file provider, from which program searches get their
    // file.
    const bool present = EvaluateSearches(prerequisite.searches, prerequisite.searchOperator, registry64,
                                          &options, prerequisite.searchResults);
    prerequisite.state = present ? kPrerequisitePresent : MissingState(prerequisite.kind);
}
