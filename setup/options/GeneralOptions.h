#pragma once
// The "GeneralOptions" section of the setup INI.

#include "setup/options/IniDocument.h"

#include <string>

struct GeneralOptions {
    std::wstring mainAppCmdLine;
    // Letters, each switching something on: "q" quiet, "b" basic UI, "h" no
    // welcome page, "u" update an older installed version, and more.
    std::wstring options;
    std::wstring minWIVer;
    std::wstring downloadFolder;
    std::wstring mainAppURL;
    // The MD5 digest of the package at mainAppURL; without it the package
    // must be signed.
    std::wstring mainAppMD5;
    std::wstring languageList;
    // Cleaned, with a trailing backslash; its references are expanded later.
    std::wstring extractionFolder;
    // 0 keep nothing, 1 the main package files, 2 the prerequisites' too.
    int keepFiles = 0;
    bool packJars = false;
    bool allPlatforms = false;
    // Decimal language ids separated by ",".
    std::wstring langs;
    std::wstring packageCode;
    std::wstring defaultProdCode;
    // Blank-separated items: a decimal language id, ":" and a product code.
    std::wstring productCode;
    std::wstring upgradeCode;
    bool extUI = false;
};

// A missing section leaves the record as it is.
void ReadGeneralOptions(const IniDocument& document, GeneralOptions& options);
