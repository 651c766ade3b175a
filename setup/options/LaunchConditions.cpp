/*
 * Fills the record of machine requirements from one INI section. It compares nothing with the
 * machine itself; missing numbers and texts leave the record's defaults standing.
 */
#include "setup/options/LaunchConditions.h"

void ReadGlobalLaunchConds(const IniDocument& document, LaunchConditions& conditions)
{
    const IniSection* section = FindIniSection(document, L"GlobalLaunchConds");
    if (!section)
        return;
    // The test is for the key's presence, so the name is read whatever number the minimum gives.
    if (ReadIniDecimal(*section, L"MinWin9xVer", conditions.minWin9xVer))
        ReadIniValue(*section, L"MinWin9xName", conditions.minWin9xName);
    if (ReadIniDecimal(*section, L"MinWinNTVer", conditions.minWinNTVer))
        ReadIniValue(*section, L"MinWinNTName", conditions.minWinNTName);
    if (ReadIniDecimal(*section, L"MinWinNT64Ver", conditions.minWinNT64Ver))
        ReadIniValue(*section, L"MinWinNT64Name", conditions.minWinNT64Name);
    if (ReadIniValue(*section, L"MinIEVer", conditions.minIEVer))
        ReadIniValue(*section, L"MinIEVerName", conditions.minIEVerName);
    // These stay as text, just as the INI has them; a missing key keeps the earlier value, and a
    // key with an empty value overwrites it.
    ReadIniValue(*section, L"MinIISVer", conditions.minIISVer);
    ReadIniValue(*section, L"MinDotNETVer", conditions.minDotNETVer);
    ReadIniValue(*section, L"MinScreenRes", conditions.minScreenRes);
    ReadIniValue(*section, L"MinColorQuality", conditions.minColorQuality);
    ReadIniValue(*section, L"MinPhisicalMem", conditions.minPhisicalMem);
    // Assigned both ways, unlike the texts: "AdminPrivileges=false" still sets the flag, and a
    // missing key clears one set earlier.
    conditions.adminPrivileges = FindIniEntry(*section, L"AdminPrivileges") != nullptr;
    conditions.activeInternetConnection = FindIniEntry(*section, L"ActiveInternetConnection") != nullptr;
    ReadIniValue(*section, L"MinAcrobatReaderVer", conditions.minAcrobatReaderVer);
    ReadIniValue(*section, L"MinDirectXVer", conditions.minDirectXVer);
    ReadIniValue(*section, L"MinJREVer", conditions.minJREVer);
    ReadIniValue(*section, L"Office2003App", conditions.office2003App);
    ReadIniValue(*section, L"Office2007App", conditions.office2007App);
    ReadIniValue(*section, L"XNAFramework", conditions.xnaFramework);
}
