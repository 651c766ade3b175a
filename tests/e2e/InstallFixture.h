#pragma once
// The product of tests/fixtures/install, which tests install through setup.exe
// and remove again.

#include "core/SystemLibrary.h"

#include <windows.h>
#include <msi.h>

#include <string>

inline constexpr wchar_t kInstallFixtureProduct[] = L"{5C2A7E10-4B3D-4F6E-8A91-0D2C3B4A5E61}";

inline bool IsInstallFixtureInstalled()
{
    return ::MsiQueryProductStateW(kInstallFixtureProduct) == INSTALLSTATE_DEFAULT;
}

// The command line that removes it with the system's msiexec.exe.
inline std::wstring InstallFixtureRemoval()
{
    return std::wstring(L"/x ") + kInstallFixtureProduct + L" /qn";
}

inline std::wstring SystemMsiexec()
{
    return GetSystemFolder() + L"\\msiexec.exe";
}
