/*
 * Reads the browser's major version from its registry key. ReadIEVersion takes the key as a
 * parameter, and GetIEVersion opens the machine's own key for it.
 */
#include "setup/system/InternetExplorerVersion.h"

#include "core/Handle.h"
#include "setup/system/NumberText.h"
#include "setup/system/RegistryValues.h"

#include <algorithm>

bool GetIEVersion(DWORD& major)
{
    HKEY opened = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Internet Explorer", 0, KEY_READ, &opened) !=
        ERROR_SUCCESS)
        return false;
    UniqueRegKey key(opened);
    return ReadIEVersion(key.Get(), major);
}

bool ReadIEVersion(HKEY key, DWORD& major)
{
    std::wstring text;
    // A "Version" text that is there but has too few dots also falls through to "IVer".
    if (QueryRegistryValueText(key, L"Version", text) && ParseIEMajorVersion(text, major))
        return true;
    if (!QueryRegistryValueText(key, L"IVer", text))
        return false;
    if (text == L"100")
        major = 1;
    else if (text == L"101" || text == L"102")
        major = 2;
    else if (text == L"103")
        major = 3;
    else
        return false;
    return true;
}

bool ParseIEMajorVersion(const std::wstring& text, DWORD& major)
{
    // "6.0.2900" gives 6; "5.0" has a single dot and is refused.
    if (std::count(text.begin(), text.end(), L'.') < 2)
        return false;
    major = static_cast<DWORD>(ParseDecimal(text.substr(0, text.find(L'.'))));
    return true;
}
