/*
 * Finds a library's version by loading it and calling its DllGetVersion, or by reading its file's
 * version resource when it has no such export. The two yes-or-no questions at the end go through
 * Cached, which keeps each answer for the life of the process.
 */
#include "setup/system/DllVersions.h"

#include "core/SystemLibrary.h"
#include "setup/system/FileVersions.h"

#include <shlwapi.h>

#include <atomic>

namespace {

UniqueModule LoadLibraryByName(const std::wstring& name)
{
    if (name.find(L'\\') == std::wstring::npos)
        return LoadSystemLibrary(name.c_str());
    return UniqueModule(::LoadLibraryW(name.c_str()));
}

std::wstring ModulePath(HMODULE module)
{
    wchar_t buffer[MAX_PATH];
    DWORD length = ::GetModuleFileNameW(module, buffer, MAX_PATH);
    // A length that fills the buffer means the path was cut short; it is dropped, not used.
    return length == 0 || length >= MAX_PATH ? std::wstring() : std::wstring(buffer, length);
}

// -1 until asked, then 0 or 1; every thread that asks first writes the same answer.
bool Cached(std::atomic<int>& cache, bool (*ask)())
{
    if (cache.load() < 0)
        cache = ask() ? 1 : 0;
    return cache.load() == 1;
}

bool AskShellVersion5OrLater()
{
    DWORD major = 0, minor = 0;
    // Shell32.dll is asked only when Shlwapi.dll is missing or older than 5.
    return (GetDllVersion(L"Shlwapi.dll", major, minor) && major >= 5) ||
           (GetDllVersion(L"Shell32.dll", major, minor) && major >= 5);
}

bool AskComctl32Version580OrLater()
{
    DWORD major = 0, minor = 0;
    // 5.80 and 6.0 pass, 5.79 does not. A version taken from the file resource has minor 0, so
    // there only a major above 5 passes.
    return GetDllVersion(L"comctl32.dll", major, minor) && (major > 5 || (major == 5 && minor >= 80));
}

std::atomic<int> shellVersion5OrLater{-1};
std::atomic<int> comctl32Version580OrLater{-1};

}  // namespace

bool GetDllVersion(const std::wstring& name, DWORD& major, DWORD& minor)
{
    UniqueModule library = LoadLibraryByName(name);
    if (!library)
        return false;
    auto getVersion = FindExport<DLLGETVERSIONPROC>(library.Get(), "DllGetVersion");
    if (getVersion != nullptr) {
        DLLVERSIONINFO info{};
        info.cbSize = sizeof info;
        // An export that fails ends the query; the version resource is not tried instead.
        if (getVersion(&info) != S_OK)
            return false;
        major = info.dwMajorVersion;
        minor = info.dwMinorVersion;
        return true;
    }
    DWORD mostSignificant = 0, leastSignificant = 0;
    if (GetFileVersionNumbers(ModulePath(library.Get()), mostSignificant, leastSignificant) != 0)
        return false;
    // The major number is the high word: 0x00050051 gives 5.
    major = HIWORD(mostSignificant);
    minor = 0;
    return true;
}

bool IsShellVersion5OrLater()
{
    return Cached(shellVersion5OrLater, AskShellVersion5OrLater);
}

bool IsComctl32Version580OrLater()
{
    return Cached(comctl32Version580OrLater, AskComctl32Version580OrLater);
}
