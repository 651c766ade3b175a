/*
 * Builds a prerequisite by following App<n> in the list section to the section that value names.
 * That section must give a source and sound search criteria; the results of the other reads are
 * not looked at. Numbered keys are put together from a key and an index and are counted up from 1
 * until one is missing.
 */
#include "setup/options/Prerequisite.h"

#include "core/TextFormat.h"
#include "setup/options/PackageFolders.h"

namespace {

std::wstring Indexed(std::wstring_view key, int index)
{
    return FormatText(L"%s%d", {key, index});
}

// The first of SetupFile, OpenSite and Url that is there.
bool ReadSource(const IniSection& section, Prerequisite& prerequisite)
{
    // The order of this table decides, not the numbers of the kinds: a section with both OpenSite
    // and Url becomes a site, kind 2, and its Url is not read.
    constexpr struct {
        std::wstring_view key;
        int kind;
    } sources[] = {{L"SetupFile", kSetupFileSource}, {L"OpenSite", kOpenSiteSource}, {L"Url", kUrlSource}};
    for (const auto& source : sources) {
        if (ReadIniValue(section, source.key, prerequisite.source)) {
            prerequisite.kind = source.kind;
            return true;
        }
    }
    return false;
}

}  // namespace

bool ReadSearchCriteria(const IniSection& section, std::vector<SearchCriterion>& criteria)
{
    // A gap ends the list: with SearchType1 and SearchType3 only the first is read. A section
    // without SearchType1 is valid and adds no criteria.
    for (int i = 1;; ++i) {
        SearchCriterion criterion;
        if (!ReadIniDecimal(section, Indexed(L"SearchType", i), criterion.searchType))
            return true;
        // Criteria read before the broken one stay in the vector, so a caller that gets false has
        // to discard them.
        if (!ReadIniValue(section, Indexed(L"SearchString", i), criterion.searchString))
            return false;
        ReadIniValue(section, Indexed(L"VerMin", i), criterion.verMin);
        ReadIniValue(section, Indexed(L"VerMax", i), criterion.verMax);
        ReadIniValue(section, Indexed(L"RefContent", i), criterion.refContent);
        ReadIniValue(section, Indexed(L"SearchCmdLine", i), criterion.searchCmdLine);
        criteria.push_back(std::move(criterion));
    }
}

// Fields may already be filled when this returns false, so the object is usable only after true.
bool ReadPrerequisite(const IniDocument& document, int n, Prerequisite& prerequisite)
{
    const IniSection* list = FindIniSection(document, L"PREREQUISITES");
    if (!list || !ReadIniValue(*list, Indexed(L"App", n), prerequisite.name))
        return false;
    const IniSection* section = FindIniSection(document, prerequisite.name);
    if (!section || !ReadSource(*section, prerequisite))
        return false;
    ReadIniValue(*section, L"VerMin", prerequisite.verMin);
    ReadIniValue(*section, L"VerMax", prerequisite.verMax);
    ReadIniValue(*section, L"CommandLine", prerequisite.commandLine);
    ReadIniValue(*section, L"Options", prerequisite.options);
    ReadIniValue(*section, L"MD5", prerequisite.md5);
    ReadIniDecimal(*section, L"ExactSize", prerequisite.exactSize);
    ReadIniValue(*section, L"Folder", prerequisite.folder);
    // A folder that breaks the rule is replaced by the empty text and does not fail the
    // prerequisite: "[TempFolder]x" becomes "" because of its brackets.
    prerequisite.folder = PackageSubfolder(prerequisite.folder);
    ReadIniValue(*section, L"ParentPrereq", prerequisite.parentPrereq);
    ReadIniDecimal(*section, L"Operator", prerequisite.searchOperator);
    if (!ReadSearchCriteria(*section, prerequisite.searches))
        return false;
    ReadIniDecimal(*section, L"MinWin9xVer", prerequisite.minWin9xVer);
    ReadIniDecimal(*section, L"MinWinNTVer", prerequisite.minWinNTVer);
    ReadIniDecimal(*section, L"MinWinNT64Ver", prerequisite.minWinNT64Ver);
    ReadIniValue(*section, L"LanguageList", prerequisite.languageList);
    return true;
}
