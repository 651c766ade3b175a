#include "setup/checks/FileSearch.h"

#include "core/Handle.h"
#include "core/PathText.h"
#include "core/SystemPaths.h"
#include "setup/options/PathExpansion.h"
#include "setup/system/FileVersions.h"
#include "setup/system/NumberText.h"

#include <windows.h>

namespace {

std::wstring FileVersionText(const std::wstring& path)
{
    // A file that has no version, or a name with wildcards that cannot be
    // read as one, leaves both halves 0.
    DWORD mostSignificant = 0, leastSignificant = 0;
    GetFileVersionNumbers(path, mostSignificant, leastSignificant);
    return Version::ToString(Version(HIWORD(mostSignificant), LOWORD(mostSignificant), HIWORD(leastSignificant),
                                     LOWORD(leastSignificant)));
}

bool AnyFileMatches(const std::wstring& pattern)
{
    WIN32_FIND_DATAW data;
    return static_cast<bool>(UniqueFindHandle(::FindFirstFileW(pattern.c_str(), &data)));
}

bool IsSubfolder(const WIN32_FIND_DATAW& entry)
{
    const std::wstring_view name = entry.cFileName;
    return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != L"." && name != L"..";
}

// True once a version in range was found in the folder or, to the depth,
// in its subfolders in the order the system lists them.
bool SearchFolderTree(std::wstring folder, const std::wstring& name, int depth, const SearchRange& range,
                      std::vector<std::wstring>& found)
{
    AddBackslash(folder);
    if (AnyFileMatches(folder + name)) {
        found.push_back(FileVersionText(folder + name));
        if (IsVersionInRange(range, Version(found.back())))
            return true;
    }
    if (depth < 1)
        return false;
    WIN32_FIND_DATAW entry;
    UniqueFindHandle find(::FindFirstFileW((folder + L"*").c_str(), &entry));
    if (!find)
        return false;
    do {
        if (IsSubfolder(entry) && SearchFolderTree(folder + entry.cFileName, name, depth - 1, range, found))
            return true;
    } while (::FindNextFileW(find.Get(), &entry));
    return false;
}

bool SearchTarget(std::wstring_view target, int depth, const SearchRange& range, std::vector<std::wstring>& found)
{
    const std::wstring expanded = ResolveSetupPath(target);
    const std::size_t slash = expanded.rfind(L'\\');
    // Without any folder, an unresolved reference would be looked for in
    // whatever the current folder happens to be.
    if (slash == std::wstring::npos)
        return false;
    return SearchFolderTree(expanded.substr(0, slash + 1), expanded.substr(slash + 1), depth, range, found);
}

}  // namespace

void SearchFileVersions(const std::wstring& searchText, const SearchRange& range, std::vector<std::wstring>& found)
{
    const std::size_t mark = searchText.find(L'?', 1);
    const std::wstring_view text = searchText;
    const std::wstring_view path = text.substr(0, mark);
    const int depth = mark == std::wstring::npos ? 0 : ParseDecimal(text.substr(mark + 1));
    if (path.find_first_of(L"\\]%!") != std::wstring_view::npos) {
        SearchTarget(path, depth, range, found);
        return;
    }
    for (const std::wstring& drive : GetFixedDrives()) {
        if (SearchTarget(drive + std::wstring(path), depth, range, found))
            return;
    }
}

Version GetMsiDllVersion()
{
    std::vector<std::wstring> found;
    SearchFileVersions(L"[SystemFolder]msi.dll", SearchRange(), found);
    return found.empty() ? Version() : Version(found.front());
}
