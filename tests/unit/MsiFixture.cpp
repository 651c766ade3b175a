/*
 * Finds the fixtures in the folder beside the test program, opens them through msi.dll, reads
 * files whole and runs msiexec for the tests. The two openers report no error code: a failed open
 * shows as an empty handle, which the caller has to check.
 */
#include "tests/unit/MsiFixture.h"

#include "core/PathText.h"
#include "core/SystemLibrary.h"
#include "core/SystemPaths.h"
#include "setup/system/Processes.h"

#include <gtest/gtest.h>

std::wstring FixturePath(const std::wstring& relative)
{
    std::wstring path = GetParentFolder(GetModuleFilePath());
    JoinPath(path, L"fixtures");
    JoinPath(path, relative);
    return path;
}

UniqueMsiHandle OpenFixtureDatabase(const std::wstring& name)
{
    MSIHANDLE database = 0;
    ::MsiOpenDatabaseW(FixturePath(name).c_str(), MSIDBOPEN_READONLY, &database);
    return UniqueMsiHandle(database);
}

UniqueMsiHandle OpenFixturePackage(const std::wstring& name, bool costed)
{
    ::MsiSetInternalUI(INSTALLUILEVEL_NONE, nullptr);
    MSIHANDLE install = 0;
    if (::MsiOpenPackageW(FixturePath(name).c_str(), &install) != ERROR_SUCCESS)
        return {};
    // Windows Installer needs this order: CostInitialize before FileCost, and CostFinalize last.
    if (costed)
        for (const wchar_t* action : {L"CostInitialize", L"FileCost", L"CostFinalize"})
            ::MsiDoActionW(install, action);
    return UniqueMsiHandle(install);
}

std::string ReadWholeFile(const std::wstring& path)
{
    UniqueFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    std::string bytes;
    char piece[4096];
    DWORD read = 0;
    // Reading ends when ReadFile succeeds with zero bytes, at the end of the file. A file that
    // cannot be opened gives an empty string, just as an empty file does.
    while (file && ::ReadFile(file.Get(), piece, sizeof piece, &read, nullptr) && read > 0)
        bytes.append(piece, read);
    return bytes;
}

DWORD RunMsiexec(const std::wstring& arguments)
{
    const std::wstring msiexec = GetSystemFolder() + L"\\msiexec.exe";
    // Starts as something other than 0, so that a run which stores no code cannot pass for
    // success.
    DWORD exitCode = 0xFFFFFFFF;
    EXPECT_TRUE(RunProcessAndWait(msiexec, L"\"" + msiexec + L"\" " + arguments, &exitCode));
    return exitCode;
}
