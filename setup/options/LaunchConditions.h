#pragma once
// The "GlobalLaunchConds" section of the setup INI: what the machine must
// offer before anything is installed. An empty text or a false flag asks
// for nothing.

#include "setup/options/IniDocument.h"

#include <string>

struct LaunchConditions {
    // Minimum release codes for Windows 9x, 32-bit Windows NT and a 32-bit
    // process on 64-bit Windows; the defaults accept every release. Each name
    // is read only with its minimum.
    int minWin9xVer = 0;
    std::wstring minWin9xName;
    int minWinNTVer = 1;
    std::wstring minWinNTName;
    int minWinNT64Ver = 2;
    std::wstring minWinNT64Name;
    std::wstring minIEVer;
    std::wstring minIEVerName;
    std::wstring minIISVer;
    std::wstring minDotNETVer;
    std::wstring minScreenRes;
    std::wstring minColorQuality;
    std::wstring minPhisicalMem;
    // Set by the key's presence, whatever its value.
    bool adminPrivileges = false;
    bool activeInternetConnection = false;
    std::wstring minAcrobatReaderVer;
    std::wstring minDirectXVer;
    std::wstring minJREVer;
    std::wstring office2003App;
    std::wstring office2007App;
    std::wstring xnaFramework;
};

// A missing section leaves the record as it is.
void ReadGlobalLaunchConds(const IniDocument& document, LaunchConditions& conditions);
