#pragma once
// A prerequisite as its section of the setup INI describes it, with the
// state the run works out for it.

#include "setup/options/IniDocument.h"
#include "setup/options/SearchCriterion.h"

#include <string>
#include <vector>

// Where the prerequisite comes from: the key that gave its source.
enum PrerequisiteKind : int { kSetupFileSource = 0, kUrlSource = 1, kOpenSiteSource = 2 };

// 0 present; 1 install the setup file from the package, 2 download, 3 open
// the web site; 4 not for this system or language; 8 not looked at yet.
enum PrerequisiteState : int {
    kPrerequisitePresent = 0,
    kPrerequisiteFromPackage = 1,
    kPrerequisiteToDownload = 2,
    kPrerequisiteOpenSite = 3,
    kPrerequisiteNotApplicable = 4,
    kPrerequisiteNotEvaluated = 8,
};

struct Prerequisite {
    // The value of App<n>, which names the prerequisite's section.
    std::wstring name;
    std::wstring verMin;
    std::wstring verMax;
    std::wstring source;
    int kind = kSetupFileSource;
    std::wstring commandLine;
    std::wstring options;
    std::wstring md5;
    int exactSize = 0;
    std::wstring folder;
    std::wstring parentPrereq;
    // How the searches combine: 0 all must hold, 1 any.
    int searchOperator = 0;
    std::vector<SearchCriterion> searches;
    int minWin9xVer = 0;
    int minWinNTVer = 1;
    int minWinNT64Ver = 2;
    // Decimal language ids, each followed by ";".
    std::wstring languageList;
    std::vector<SearchResult> searchResults;
    int state = kPrerequisiteNotEvaluated;
    bool downloaded = false;
    bool checked = false;
};

// False when "PREREQUISITES", its App<n> or the section that names is
// missing, when the section gives no source (SetupFile, else OpenSite, else
// Url), or when its search criteria are broken.
bool ReadPrerequisite(const IniDocument& document, int n, Prerequisite& prerequisite);

// SearchType1, SearchType2 ... up to the first index without one (true); a
// search type without its search string is broken (false).
bool ReadSearchCriteria(const IniSection& section, std::vector<SearchCriterion>& criteria);
