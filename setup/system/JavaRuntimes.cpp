/*
 * Finds a tool in the bin folder of an installed Java runtime. FindJavaTool tries the given home
 * first, then walks the list that FindJavaHomes builds from the registry, sorted newest first, and
 * returns the first path that exists.
 */
#include "setup/system/JavaRuntimes.h"

#include "core/FileExistence.h"
#include "core/Handle.h"
#include "setup/system/RegistryValues.h"

namespace {

constexpr const wchar_t* runtimesKey = L"Software\\JavaSoft\\Java Runtime Environment\\";

std::wstring ReadJavaHome(HKEY runtimes, const wchar_t* name)
{
    HKEY opened = nullptr;
    // A runtime whose key cannot be opened yields an empty home, which FindJavaHomes passes over.
    if (::RegOpenKeyExW(runtimes, name, 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return {};
    UniqueRegKey runtime(opened);
    std::wstring home;
    QueryRegistryValueText(runtime.Get(), L"JavaHome", home);
    return home;
}

}  // namespace

std::wstring JavaToolPath(const std::wstring& home, const std::wstring& file)
{
    std::wstring path = home;
    // An empty home gets the backslash too, so the result is "\bin\java.exe" and not a path below
    // the current folder.
    if (path.empty() || path.back() != L'\\')
        path += L'\\';
    return path + L"bin\\" + file;
}

bool JavaToolExists(const std::wstring& home, const std::wstring& file)
{
    // An absolute path only: a relative home would find a tool planted in the current folder.
    return FileExists(JavaToolPath(home, file));
}

LSTATUS FindJavaHomes(const Version& minimum, std::vector<std::wstring>& homes)
{
    HKEY opened = nullptr;
    LSTATUS status = ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, runtimesKey, 0, KEY_READ, &opened);
    if (status != ERROR_SUCCESS)
        return status;
    UniqueRegKey runtimes(opened);
    std::vector<std::wstring> found;
    std::vector<Version> versions;
    wchar_t name[260];
    for (DWORD index = 0;; ++index) {
        // Set again on each pass, because RegEnumKeyExW replaces it with the length of the name it
        // returned.
        DWORD length = 260;
        if (::RegEnumKeyExW(runtimes.Get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        Version version(name);
        if (Version::Compare(version, minimum) < 0)
            continue;
        std::wstring home = ReadJavaHome(runtimes.Get(), name);
        if (home.empty())
            continue;
        // The two lists run in parallel, so a version and its home must go in at the same
        // position. With 1.8 and 1.6 listed, 1.7 goes in at 1.
        int at = FindVersionInsertIndex(versions, version);
        std::size_t position = at < 0 ? versions.size() : static_cast<std::size_t>(at);
        versions.insert(versions.begin() + static_cast<std::ptrdiff_t>(position), version);
        found.insert(found.begin() + static_cast<std::ptrdiff_t>(position), home);
    }
    homes = std::move(found);
    return ERROR_SUCCESS;
}

int FindVersionInsertIndex(const std::vector<Version>& versions, const Version& version)
{
    for (std::size_t i = 0; i < versions.size(); ++i) {
        // Strictly older, so an equal version is placed after those already listed.
        if (Version::Compare(versions[i], version) < 0)
            return static_cast<int>(i);
    }
    return -1;
}

std::wstring FindJavaTool(const std::wstring& file, const std::wstring& minimumVersion, const std::wstring& home)
{
    // The given home wins whatever its version; the minimum applies only to runtimes from the
    // registry.
    if (!home.empty() && JavaToolExists(home, file))
        return JavaToolPath(home, file);
    std::vector<std::wstring> homes;
    // The status can be ignored: on failure the list stays empty and so does the result.
    FindJavaHomes(Version(minimumVersion), homes);
    for (const std::wstring& installed : homes) {
        if (JavaToolExists(installed, file))
            return JavaToolPath(installed, file);
    }
    return {};
}
