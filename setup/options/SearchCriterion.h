#pragma once
// One search for something already on the machine, as a prerequisite's INI
// section lists it, and what the search found.

#include <string>
#include <vector>

// What a criterion looks for, and so what its search string names.
enum SearchType : int {
    // Versions of the files a path or a bare file name names.
    kFileVersionSearch = 0,
    // Subkey names of a key, read as versions.
    kSubkeySearch = 1,
    // The data of a value, read as a version.
    kValueDataSearch = 2,
    // The version of the product of a product code.
    kProductSearch = 3,
    // The versions of the products of an upgrade code.
    kRelatedProductsSearch = 4,
    kKeyExistsSearch = 5,
    kKeyAbsentSearch = 6,
    kValueExistsSearch = 7,
    kValueAbsentSearch = 8,
    // A value compared with the operand of the reference content.
    kValueComparedSearch = 9,
    // A package file run as a program that must exit with 0.
    kProgramSearch = 10,
};

struct SearchCriterion {
    int searchType = kFileVersionSearch;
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
    // The value text a comparison reads.
    std::wstring text;
    // What an existence or program search found; the criterion's verdict
    // once the criteria list has been evaluated.
    bool flag = false;
};
