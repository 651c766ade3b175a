#pragma once
// One search criterion run through the engine, for the tables of the search tests.

#include "core/PathText.h"
#include "core/SystemPaths.h"
#include "core/Text.h"
#include "setup/checks/SearchEngine.h"

#include <map>
#include <string>
#include <vector>

inline SearchCriterion Criterion(int type, std::wstring searchString, std::wstring verMin = {},
                                 std::wstring verMax = {})
{
    SearchCriterion criterion;
    criterion.searchType = type;
    criterion.searchString = std::move(searchString);
    criterion.verMin = std::move(verMin);
    criterion.verMax = std::move(verMax);
    return criterion;
}

// What the criterion found, with its verdict in the flag.
inline SearchResult Evaluate(const SearchCriterion& criterion, bool registry64 = false,
                             PackageFileProvider* packageFiles = nullptr)
{
    std::vector<SearchResult> results;
    EvaluateSearches({criterion}, kAllMustHold, registry64, packageFiles, results);
    return results.empty() ? SearchResult{} : results.front();
}

// Package files by name, as the package reader makes them available.
class PackageFiles : public PackageFileProvider {
public:
    std::wstring GetPackageFilePath(const std::wstring& name) override
    {
        auto file = files.find(name);
        return file == files.end() ? std::wstring() : file->second;
    }

    std::map<std::wstring, std::wstring> files;
};

// The program that exits with the code its command line names, built beside the tests.
inline std::wstring ExitCodeProgram()
{
    return GetParentFolder(GetModuleFilePath()) + L"\\exit_code_fixture.exe";
}
