#pragma once
// One search for something already on the machine, as a prerequisite's INI
// section lists it, and what the search found.

#include <string>
#include <vector>

struct SearchCriterion {
    int searchType = 0;
    // A file path, a registry path, a product or upgrade code, or the name of
    // a package file, by search type.
    std::wstring searchString;
    std::wstring verMin;
    std::wstring verMax;
    // An operator letter followed by the operand.
    std::wstring refContent;
    // The arguments of a program run for its exit code.
    std::wstring searchCmdLine;
};

struct SearchResult {
    // Versions, subkey names or value texts, in the order found.
    std::vector<std::wstring> found;
    std::wstring text;
    bool flag = false;
};
