/*
 * Copies one INI section into the options record, key by key. Texts and flags whose key is missing
 * keep the value the caller put there, so defaults come from the record itself.
 */
#include "setup/options/GeneralOptions.h"

#include "core/Text.h"
#include "setup/options/PackageFolders.h"

namespace {

// A key that is present decides the flag both ways: "TRUE" sets it, and any other text, such as
// "1" or "yes", clears it.
void ReadTrueFlag(const IniSection& section, std::wstring_view key, bool& flag)
{
    std::wstring value;
    if (ReadIniValue(section, key, value))
        flag = CompareNoCase(value, L"true") == 0;
}

// The match is exact and case-sensitive, so "Complete" gives 0.
int KeepFilesMode(const std::wstring& value)
{
    if (value == L"complete")
        return 2;
    if (value == L"minimum")
        return 1;
    return 0;
}

}  // namespace

void ReadGeneralOptions(const IniDocument& document, GeneralOptions& options)
{
    const IniSection* section = FindIniSection(document, L"GeneralOptions");
    if (!section)
        return;
    ReadIniValue(*section, L"MainAppCmdLine", options.mainAppCmdLine);
    ReadIniValue(*section, L"Options", options.options);
    ReadIniValue(*section, L"MinWIVer", options.minWIVer);
    ReadIniValue(*section, L"DownloadFolder", options.downloadFolder);
    ReadIniValue(*section, L"MainAppURL", options.mainAppURL);
    ReadIniValue(*section, L"MainAppMD5", options.mainAppMD5);
    ReadIniValue(*section, L"LanguageList", options.languageList);
    // Cleaned only when the key was read, so a folder already in the record is not processed
    // again.
    if (ReadIniValue(*section, L"ExtractionFolder", options.extractionFolder))
        options.extractionFolder = ReadExtractionFolderValue(options.extractionFolder);
    std::wstring keepFiles;
    ReadIniValue(*section, L"KeepFiles", keepFiles);
    // Unlike the other fields this one is assigned even without its key: the empty text gives 0
    // and replaces an earlier mode.
    options.keepFiles = KeepFilesMode(keepFiles);
    ReadTrueFlag(*section, L"PackJars", options.packJars);
    ReadTrueFlag(*section, L"AllPlatforms", options.allPlatforms);
    ReadIniValue(*section, L"Langs", options.langs);
    ReadIniValue(*section, L"PackageCode", options.packageCode);
    ReadIniValue(*section, L"DefaultProdCode", options.defaultProdCode);
    ReadIniValue(*section, L"ProductCode", options.productCode);
    ReadIniValue(*section, L"UpgradeCode", options.upgradeCode);
    ReadTrueFlag(*section, L"ExtUI", options.extUI);
}
