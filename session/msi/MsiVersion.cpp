/*
 * Asks Windows Installer for the file version of msi.dll in the system folder and condenses its
 * leading digits into one number.
 */
#include "session/msi/MsiVersion.h"

#include "core/PathText.h"
#include "core/SystemLibrary.h"
#include "session/msi/MsiTexts.h"

int MsiVersionNumberFromText(std::wstring_view version)
{
    int number = 0;
    // "4.5.6001" is cut to "4.5", which gives 45 and then 450.
    for (wchar_t c : version.substr(0, 3))
        if (c >= L'0' && c <= L'9')
            number = number * 10 + (c - L'0');
    return number * 10;
}

int GetMsiVersionNumber()
{
    std::wstring path = NormalizedPath(GetSystemFolder());
    if (path.empty())
        return 0;
    JoinPath(path, L"msi.dll");
    std::wstring version = ReadMsiText([&](wchar_t* buffer, DWORD* length) {
        return Msi().MsiGetFileVersionW(path.c_str(), buffer, length, nullptr, nullptr);
    });
    return MsiVersionNumberFromText(version);
}
