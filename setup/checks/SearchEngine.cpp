/*
 * Turns a list of criteria into one yes or no. Each criterion first runs its search, which fills
 * the found texts, the flag or the text of a fresh result, and MatchSearchResult then judges that
 * result. The verdicts are combined by the operator, and the loop ends as soon as further criteria
 * could not change the outcome. Callers therefore may get fewer results than criteria.
 */
#include "setup/checks/SearchEngine.h"

#include "setup/checks/FileSearch.h"
#include "setup/checks/ProductSearch.h"
#include "setup/checks/RegistrySearch.h"
#include "setup/checks/SearchVerdict.h"
#include "setup/options/PathExpansion.h"
#include "setup/system/Processes.h"

#include <windows.h>

namespace {

// Started and ended with exit code 0. A start through the shell that gives
// no process leaves the exit code as set here.
bool RunProgram(const SearchCriterion& criterion, PackageFileProvider* packageFiles)
{
    if (packageFiles == nullptr)
        return false;
    // An empty path means that the package gave no file, and the criterion then does not hold.
    const std::wstring program = packageFiles->GetPackageFilePath(criterion.searchString);
    if (program.empty())
        return false;
    // Preset to a value other than 0, so that a missing exit code cannot pass for success.
    DWORD exitCode = ERROR_INVALID_HANDLE;
    return ShellExecuteAndWait(program, ResolveSetupPath(criterion.searchCmdLine), &exitCode) && exitCode == 0;
}

}  // namespace

// The types that look for versions or names only fill the found list and leave the decision to the
// range test. The existence types decide here, through the flag. An unknown type leaves the result
// as it came.
void RunSearch(const SearchCriterion& criterion, bool registry64, SearchResult& result)
{
    const std::wstring& path = criterion.searchString;
    switch (criterion.searchType) {
    case kFileVersionSearch:
        SearchFileVersions(path, SearchRange(criterion), result.found);
        break;
    case kSubkeySearch:
        ReadSubkeyNames(path, registry64, result.found);
        break;
    case kValueDataSearch:
        ReadValueData(path, registry64, result.found);
        break;
    case kProductSearch:
        ReadProductVersion(path, result.found);
        break;
    case kRelatedProductsSearch:
        ReadRelatedProductVersions(path, result.found);
        break;
    case kKeyExistsSearch:
        result.flag = RegistryKeyExists(path, registry64);
        break;
    case kKeyAbsentSearch:
        result.flag = !RegistryKeyExists(path, registry64);
        break;
    case kValueExistsSearch:
        result.flag = RegistryValueExists(path, registry64);
        break;
    case kValueAbsentSearch:
        result.flag = !RegistryValueExists(path, registry64);
        break;
    case kValueComparedSearch:
        result.flag = ReadValueText(path, registry64, result.text);
        break;
    default:
        break;
    }
}

bool EvaluateSearches(const std::vector<SearchCriterion>& criteria, int searchOperator, bool registry64,
                      PackageFileProvider* packageFiles, std::vector<SearchResult>& results)
{
    results.clear();
    // The starting value is also the verdict on an empty list: true with kAllMustHold, false
    // otherwise.
    bool verdict = searchOperator == kAllMustHold;
    for (const SearchCriterion& criterion : criteria) {
        SearchResult result;
        if (criterion.searchType == kProgramSearch)
            result.flag = RunProgram(criterion, packageFiles);
        else
            RunSearch(criterion, registry64, result);
        // Must come before the flag is overwritten below, since for existence and program searches
        // the flag is the finding being judged.
        const bool match = MatchSearchResult(criterion, result);
        if (searchOperator == kAllMustHold)
            verdict = verdict && match;
        else if (searchOperator == kAnyMustHold)
            verdict = verdict || match;
        result.flag = match;
        results.push_back(std::move(result));
        // Stops once the verdict has left its starting value. With kAnyMustHold and matches of no,
        // yes, no, the second criterion ends the loop and two results are stored. An unknown
        // operator never changes the verdict, so its loop runs to the end.
        if (verdict != (searchOperator == kAllMustHold))
            break;
    }
    return verdict;
}
