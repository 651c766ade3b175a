/*
 * Checks how folder names in brackets, environment variables between percent signs and registry
 * values between exclamation marks are replaced in setup paths. The expected folders are asked
 * from Windows when the test runs, so the tables hold on machines with other drives and profiles.
 * The setup folder is a text shared by the whole process, so a test that sets it puts the empty
 * text back, which stands for the running executable's own folder.
 */
#include "core/Handle.h"
#include "setup/options/PathExpansion.h"
#include "setup/options/SetupFolder.h"
#include "tests/NarrowText.h"

#include <windows.h>

#include <shlobj.h>

#include <gtest/gtest.h>

namespace {

std::wstring SystemFolder()
{
    wchar_t buffer[MAX_PATH];
    // GetSystemDirectoryW returns the length without the null and no closing backslash, except for
    // a root, so one is added to match the expanded form.
    return std::wstring(buffer, ::GetSystemDirectoryW(buffer, MAX_PATH)) + L'\\';
}

std::wstring WindowsFolder()
{
    wchar_t buffer[MAX_PATH];
    return std::wstring(buffer, ::GetWindowsDirectoryW(buffer, MAX_PATH)) + L'\\';
}

std::wstring TempFolder()
{
    wchar_t buffer[MAX_PATH];
    // GetTempPathW already ends its answer with a backslash, so none is added, unlike in the two
    // functions above.
    return std::wstring(buffer, ::GetTempPathW(MAX_PATH, buffer));
}

// The shell's own answer, or empty when it has none.
std::wstring ShellFolder(int csidl)
{
    wchar_t buffer[MAX_PATH];
    if (FAILED(::SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer)))
        return {};
    return std::wstring(buffer) + L'\\';
}

// A registry value and an environment variable of the test's own; the setup
// folder set to a known text.
class PathExpansion : public testing::Test {
protected:
    PathExpansion()
    {
        HKEY created = nullptr;
        EXPECT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\PathExpansionTest", 0, nullptr, 0, KEY_ALL_ACCESS,
                                    nullptr, &created, nullptr),
                  ERROR_SUCCESS);
        // Takes over the raw handle, so the key is closed when the constructor ends.
        UniqueRegKey key(created);
        // An array and not a pointer, so that sizeof counts the whole text with its null, as
        // REG_SZ data needs: 8 characters, 16 bytes.
        const wchar_t data[] = L"C:\\Data";
        ::RegSetValueExW(key.Get(), L"Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(data), sizeof data);
        ::SetEnvironmentVariableW(L"PATH_EXPANSION_TEST", L"D:\\From Env");
        SetSetupFolderText(L"E:\\Setup Disk\\");
    }
    ~PathExpansion() override
    {
        ::RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\PathExpansionTest");
        ::SetEnvironmentVariableW(L"PATH_EXPANSION_TEST", nullptr);
        SetSetupFolderText(L"");
    }
};

TEST_F(PathExpansion, ReferencesAreExpandedOrStayAsWritten)
{
    const std::wstring system = SystemFolder(), temp = TempFolder();
    // Complete unless a reference stayed as written: a bracketed name outside
    // the table is plain text.
    const struct {
        std::wstring text, expanded;
        // Defaults to true, so just the rows in which a reference stays unresolved or unclosed
        // name it. An unknown bracketed name counts as complete, an undefined variable does not.
        bool complete = true;
    } cases[] = {
        {L"[SystemFolder]msi.dll", system + L"msi.dll"},
        {L"[WindowsFolder]", WindowsFolder()},
        {L"[WindowsVolume]", WindowsFolder().substr(0, 3)},
        {L"[TempFolder]sub\\", temp + L"sub\\"},
        {L"[SETUPEXEDIR]data.cab", L"E:\\Setup Disk\\data.cab"},
        {L"[ProgramFilesFolder]App", ShellFolder(CSIDL_PROGRAM_FILES) + L"App"},
        {L"%PATH_EXPANSION_TEST%\\x", L"D:\\From Env\\x"},
        {L"!HKCU\\Software\\PathExpansionTest\\Path!\\file", L"C:\\Data\\file"},
        // All three kinds in one text.
        {L"[TempFolder]%PATH_EXPANSION_TEST%!HKCU\\Software\\PathExpansionTest\\Path!",
         temp + L"D:\\From EnvC:\\Data"},
        // What cannot be expanded stays; a missing registry value is empty.
        {L"[NoSuchFolder]x", L"[NoSuchFolder]x"},
        {L"[systemfolder]x", L"[systemfolder]x"},
        {L"%PATH_EXPANSION_UNDEFINED%\\x", L"%PATH_EXPANSION_UNDEFINED%\\x", false},
        {L"%%", L"%%", false},
        {L"!HKCU\\Software\\PathExpansionTest\\Missing!\\file", L"\\file"},
        {L"!HKCU\\Software\\NoSuchKey\\Path!x", L"x"},
        // Unclosed references keep themselves and everything after them.
        {L"50% of [TempFolder]", L"50% of [TempFolder]", false},
        {L"[SystemFolder]x[", system + L"x[", false},
        {L"end[", L"end[", false},
        // "!" looks for its closing sign from the character after next.
        {L"a!!b", L"a!!b", false},
        // A reference inside another is not looked at.
        {L"[a%PATH_EXPANSION_TEST%]", L"[a%PATH_EXPANSION_TEST%]"},
        {L"", L""},
        {L"plain text", L"plain text"},
    };
    // Both functions must give the same text; ExpandSetupPath also tells whether it is complete.
    // In "50% of [TempFolder]" the lone percent sign stops the work, so the folder name after it
    // is not replaced either.
    for (const auto& c : cases) {
        EXPECT_EQ(ResolveSetupPath(c.text), c.expanded) << Narrow(c.text);
        const SetupPathExpansion expansion = ExpandSetupPath(c.text);
        EXPECT_EQ(expansion.text, c.expanded) << Narrow(c.text);
        EXPECT_EQ(expansion.complete, c.complete) << Narrow(c.text);
    }
}

TEST_F(PathExpansion, EveryFolderNameOfTheTable)
{
    const struct {
        std::wstring name, folder;
    } cases[] = {
        {L"SystemFolder", SystemFolder()},
        {L"WindowsFolder", WindowsFolder()},
        {L"WindowsVolume", WindowsFolder().substr(0, 3)},
        {L"TempFolder", TempFolder()},
        {L"SETUPEXEDIR", L"E:\\Setup Disk\\"},
        {L"ProgramFilesFolder", ShellFolder(CSIDL_PROGRAM_FILES)},
        {L"CommonFilesFolder", ShellFolder(CSIDL_PROGRAM_FILES_COMMON)},
        {L"DesktopFolder", ShellFolder(CSIDL_DESKTOPDIRECTORY)},
        {L"AppDataFolder", ShellFolder(CSIDL_APPDATA)},
        {L"FavoritesFolder", ShellFolder(CSIDL_FAVORITES)},
        {L"StartMenuFolder", ShellFolder(CSIDL_STARTMENU)},
        {L"ProgramMenuFolder", ShellFolder(CSIDL_PROGRAMS)},
        {L"StartupFolder", ShellFolder(CSIDL_STARTUP)},
        {L"FontsFolder", ShellFolder(CSIDL_FONTS)},
        {L"LocalAppDataFolder", ShellFolder(CSIDL_LOCAL_APPDATA)},
        {L"CommonAppDataFolder", ShellFolder(CSIDL_COMMON_APPDATA)},
        {L"ProgramFiles", ShellFolder(CSIDL_PROGRAM_FILES)},
    };
    for (const auto& c : cases) {
        // Three characters are the shortest real folder, such as "C:\". Without this check an
        // empty answer from the shell could match an empty result and prove nothing.
        ASSERT_GE(c.folder.size(), 3u) << Narrow(c.name);
        // ResolveFolderName replaces its argument with the folder, so it gets a copy and the table
        // keeps the name.
        std::wstring name = c.name;
        EXPECT_TRUE(ResolveFolderName(name)) << Narrow(c.name);
        EXPECT_EQ(name, c.folder) << Narrow(c.name);
    }
    for (std::wstring name : {L"Unknown", L"tempfolder", L"SystemFolder ", L""}) {
        // Kept for the comparison, since a failed call must leave the name as it was. Case and a
        // trailing blank both count.
        const std::wstring given = name;
        EXPECT_FALSE(ResolveFolderName(name)) << Narrow(given);
        EXPECT_EQ(name, given);
    }
}

TEST(SetupFolder, TheRunningExecutablesFolderUntilOneIsSet)
{
    wchar_t module[MAX_PATH];
    std::wstring path(module, ::GetModuleFileNameW(nullptr, module, MAX_PATH));
    // The + 1 keeps the backslash, as setup folder texts end with one.
    const std::wstring own = path.substr(0, path.rfind(L'\\') + 1);

    SetSetupFolderText(L"");
    EXPECT_EQ(GetSetupFolderText(), own);
    SetSetupFolderText(L"F:\\Original\\");
    EXPECT_EQ(GetSetupFolderText(), L"F:\\Original\\");
    // The reference follows the text set at the moment of the call, and goes back to the
    // executable's folder once that is empty again.
    EXPECT_EQ(ResolveSetupPath(L"[SETUPEXEDIR]"), L"F:\\Original\\");
    SetSetupFolderText(L"");
    EXPECT_EQ(ResolveSetupPath(L"[SETUPEXEDIR]"), own);
}

}  // namespace
