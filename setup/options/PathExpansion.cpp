#include "setup/options/PathExpansion.h"

#include "core/PathText.h"
#include "core/SystemLibrary.h"
#include "core/TempFiles.h"
#include "setup/options/SetupFolder.h"
#include "setup/system/DllVersions.h"
#include "setup/system/RegistryValues.h"

#include <windows.h>

#include <shlobj.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

constexpr std::size_t npos = std::wstring_view::npos;
// Runs in parallel with the closing signs: the index found here picks the closing character. The
// order matters beyond that, because the index also shifts the search for the closing sign.
constexpr std::wstring_view kOpening = L"[%!";
constexpr std::wstring_view kClosing = L"]%!";

struct ShellFolderName {
    std::wstring_view name;
    int csidl;
};

constexpr ShellFolderName kShellFolders[] = {
    {L"ProgramFilesFolder", CSIDL_PROGRAM_FILES}, {L"CommonFilesFolder", CSIDL_PROGRAM_FILES_COMMON},
    {L"DesktopFolder", CSIDL_DESKTOPDIRECTORY},   {L"AppDataFolder", CSIDL_APPDATA},
    {L"FavoritesFolder", CSIDL_FAVORITES},        {L"StartMenuFolder", CSIDL_STARTMENU},
    {L"ProgramMenuFolder", CSIDL_PROGRAMS},       {L"StartupFolder", CSIDL_STARTUP},
    {L"FontsFolder", CSIDL_FONTS},                {L"LocalAppDataFolder", CSIDL_LOCAL_APPDATA},
    {L"CommonAppDataFolder", CSIDL_COMMON_APPDATA}, {L"ProgramFiles", CSIDL_PROGRAM_FILES},
};

bool GetEnvironmentText(const std::wstring& name, std::wstring& value)
{
    // Without a buffer the call returns the size needed, terminator included, or 0 for an
    // undefined variable. A variable defined as empty gives 1, so it succeeds with an empty text.
    DWORD size = ::GetEnvironmentVariableW(name.c_str(), nullptr, 0);
    if (size == 0)
        return false;
    std::vector<wchar_t> buffer(size);
    DWORD length = ::GetEnvironmentVariableW(name.c_str(), buffer.data(), size);
    // On success the length leaves out the terminator and so is below the size. Anything else
    // means the value grew between the two calls and the buffer does not hold it.
    if (length >= size)
        return false;
    value.assign(buffer.data(), length);
    return true;
}

std::wstring GetWindowsFolder()
{
    wchar_t buffer[MAX_PATH];
    UINT length = ::GetWindowsDirectoryW(buffer, MAX_PATH);
    // A buffer that is too small also gives a nonzero result, the size required, so the upper
    // bound has to be tested before the buffer is used.
    if (length == 0 || length >= MAX_PATH)
        return {};
    return std::wstring(buffer, length);
}

bool FromItemList(int csidl, std::wstring& folder)
{
    LPITEMIDLIST items = nullptr;
    if (FAILED(::SHGetSpecialFolderLocation(nullptr, csidl, &items)))
        return false;
    wchar_t path[MAX_PATH];
    // The result is kept so that the item list, which the caller owns, is freed whether or not it
    // has a file system path.
    bool found = ::SHGetPathFromIDListW(items, path) != FALSE;
    ::CoTaskMemFree(items);
    if (found)
        folder = path;
    return found;
}

bool FromFolderLibrary(int csidl, std::wstring& folder)
{
    using GetFolderPath = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPWSTR);
    // Loaded once and freed at exit.
    static const UniqueModule library = LoadSystemLibrary(L"shfolder.dll");
    auto getFolderPath = FindExport<GetFolderPath>(library.Get(), "SHGetFolderPathW");
    wchar_t path[MAX_PATH];
    if (!getFolderPath || FAILED(getFolderPath(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path)))
        return false;
    folder = path;
    return true;
}

// Shells before version 5 know only some folders, and only from the environment.
bool FromOldShellEnvironment(std::wstring_view name, std::wstring& folder)
{
    const wchar_t* variable = nullptr;
    if (name == L"ProgramFilesFolder" || name == L"ProgramFiles")
        variable = L"PROGRAMFILES";
    else if (name == L"AppDataFolder")
        variable = L"APPDATA";
    // The environment is read only for a name that has a variable here and only on an old shell;
    // otherwise the reference counts as unresolved.
    return variable && !IsShellVersion5OrLater() && GetEnvironmentText(variable, folder);
}

bool ResolveShellFolder(std::wstring& name)
{
    for (const ShellFolderName& shell : kShellFolders) {
        if (shell.name != name)
            continue;
        std::wstring folder;
        // The sources are tried in this order and the first success ends the search. A source
        // writes the folder only when it succeeds.
        if (!FromItemList(shell.csidl, folder) && !FromFolderLibrary(shell.csidl, folder) &&
            !FromOldShellEnvironment(name, folder))
            return false;
        AddBackslash(folder);
        name = folder;
        return true;
    }
    return false;
}

constexpr std::wstring_view kFixedFolders[] = {L"SystemFolder", L"WindowsFolder", L"WindowsVolume", L"TempFolder",
                                               L"SETUPEXEDIR"};

bool IsKnownFolderName(std::wstring_view name)
{
    return std::find(std::begin(kFixedFolders), std::end(kFixedFolders), name) != std::end(kFixedFolders) ||
           std::any_of(std::begin(kShellFolders), std::end(kShellFolders),
                       [name](const ShellFolderName& shell) { return shell.name == name; });
}

// The volume is the first three characters of the Windows folder: "C:\Windows" gives "C:\". A
// folder that could not be found is empty and counts as a failure, so the name stays as it was.
bool ResolveFixedFolder(std::wstring& name)
{
    std::wstring folder;
    if (name == L"SystemFolder")
        folder = GetSystemFolder();
    else if (name == L"WindowsFolder")
        folder = GetWindowsFolder();
    else if (name == L"WindowsVolume")
        folder = GetWindowsFolder().substr(0, 3);
    else if (name == L"TempFolder")
        folder = GetTempPathWithBackslash();
    else if (name == L"SETUPEXEDIR")
        folder = GetSetupFolderText();
    else
        return false;
    if (folder.empty())
        return false;
    AddBackslash(folder);
    name = folder;
    return true;
}

bool ExpandReference(wchar_t open, std::wstring& name)
{
    switch (open) {
    case L'[':
        return ResolveFolderName(name);
    case L'%': {
        std::wstring value;
        if (!GetEnvironmentText(name, value))
            return false;
        name = std::move(value);
        return true;
    }
    default:
        name = ReadRegistryPathValue(name);
        return true;
    }
}

}  // namespace

bool ResolveFolderName(std::wstring& name)
{
    return ResolveFixedFolder(name) || ResolveShellFolder(name);
}

SetupPathExpansion ExpandSetupPath(std::wstring_view text)
{
    SetupPathExpansion expansion;
    std::wstring& result = expansion.text;
    std::size_t position = 0;
    for (std::size_t open; (open = text.find_first_of(kOpening, position)) != npos;) {
        result.append(text.substr(position, open - position));
        // The kind's index is also how far past the opening character the
        // closing one is looked for, so "!!" never closes on its second sign.
        std::size_t kind = kOpening.find(text[open]);
        std::size_t close = text.find(kClosing[kind], open + kind);
        if (close == npos) {
            expansion.complete = false;
            position = open;
            break;
        }
        std::wstring name(text.substr(open + 1, close - open - 1));
        // A bracketed name outside the table is plain text, as in "C:\Data [old]".
        const bool known = text[open] != L'[' || IsKnownFolderName(name);
        if (ExpandReference(text[open], name)) {
            result += name;
        } else {
            result.append(text.substr(open, close - open + 1));
            expansion.complete = expansion.complete && !known;
        }
        position = close + 1;
    }
    result.append(text.substr(position));
    return expansion;
}

std::wstring ResolveSetupPath(std::wstring_view text)
{
    return ExpandSetupPath(text).text;
}
