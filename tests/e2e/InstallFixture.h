#pragma once
// Products that tests install through setup.exe and remove again: the one of
// tests/fixtures/install, and what Windows Installer says of any of them.

#include "core/SystemLibrary.h"
#include "tests/harness/ChildProcess.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <msi.h>

#include <chrono>
#include <optional>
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

// Leaves the test prefix without the product, for the tests after this one.
inline void RemoveInstallFixture()
{
    if (!IsInstallFixtureInstalled())
        return;
    ChildProcess removal(SystemMsiexec(), {.arguments = InstallFixtureRemoval()});
    EXPECT_EQ(removal.WaitForExit(std::chrono::seconds(120)), std::optional<DWORD>(0));
}

// Where the installed component's key file lies; empty when it is not installed.
inline std::wstring InstalledComponentPath(const wchar_t* product, const wchar_t* component)
{
    wchar_t path[MAX_PATH] = L"";
    DWORD length = MAX_PATH;
    ::MsiGetComponentPathW(product, component, path, &length);
    return path;
}
