/*
 * Builds folder chains from the root down and takes them apart from the deepest folder up, since
 * Windows creates a folder only in an existing parent and removes only an empty one.
 * CreateDirectoryTree does the building and undoes its own work on failure; FolderMaker puts a
 * memory of finished folders in front of it. The deleting functions ignore errors and carry on.
 */
#include "core/FolderTree.h"

#include "core/FileExistence.h"
#include "core/Handle.h"
#include "core/PathText.h"

namespace {

struct FolderEntry {
    std::wstring name;
    DWORD attributes;
};

// The folder must end with a backslash, because the "*" is appended directly. A folder that cannot
// be searched gives an empty list.
std::vector<FolderEntry> ListFolder(const std::wstring& folder)
{
    std::vector<FolderEntry> entries;
    WIN32_FIND_DATAW data;
    UniqueFindHandle find(::FindFirstFileW((folder + L'*').c_str(), &data));
    if (!find)
        return entries;
    do {
        std::wstring_view name = data.cFileName;
        if (name != L"." && name != L"..")
            entries.push_back({std::wstring(name), data.dwFileAttributes});
    } while (::FindNextFileW(find.Get(), &data));
    return entries;
}

// Undoes a partly built chain, deepest folder first. Both lists grew together, so cutting as many
// entries off the end of the caller's list leaves what earlier calls put there.
void RemoveCreatedFolders(std::vector<std::wstring>& createdHere, std::vector<std::wstring>* created)
{
    for (auto folder = createdHere.rbegin(); folder != createdHere.rend(); ++folder)
        ::RemoveDirectoryW(folder->c_str());
    if (created != nullptr)
        created->resize(created->size() - createdHere.size());
}

}  // namespace

DWORD CreateDirectoryTree(const std::wstring& path, bool namesFolder, std::vector<std::wstring>* created)
{
    if (FileExists(path))
        return 0;
    std::vector<std::wstring> components = SplitPathComponents(path);
    if (components.empty())
        return ERROR_INVALID_NAME;
    // "C:\a\f.txt" splits into "C:", "a" and "f.txt"; as a file path it gives end = 2, so only
    // "C:\a" is made.
    std::size_t end = namesFolder ? components.size() : components.size() - 1;
    std::wstring current = components[0];
    std::vector<std::wstring> createdHere;
    for (std::size_t i = 1; i < end; ++i) {
        std::wstring candidate = current + L'\\' + components[i];
        if (::CreateDirectoryW(candidate.c_str(), nullptr)) {
            createdHere.push_back(candidate);
            if (created != nullptr)
                created->push_back(candidate);
        } else if (DWORD error = ::GetLastError(); error != ERROR_ALREADY_EXISTS) {
            RemoveCreatedFolders(createdHere, created);
            return error;
        }
        current = std::move(candidate);
    }
    return 0;
}

DWORD FolderMaker::Make(const std::wstring& folder, std::vector<std::wstring>* created)
{
    std::wstring key = folder;
    // "C:\a\" and "C:\a" must share one entry. A failed folder is not remembered, so the next call
    // tries it again.
    RemoveTrailingBackslashes(key);
    if (known_.count(key) != 0)
        return 0;
    if (DWORD error = CreateDirectoryTree(key, true, created))
        return error;
    known_.insert(std::move(key));
    return 0;
}

void DeleteFolderContents(const std::wstring& folder)
{
    std::wstring base = folder;
    AddBackslash(base);
    // The listing is complete and its search handle closed before the first deletion, so no open
    // search keeps the folder from being removed by the caller.
    for (const FolderEntry& entry : ListFolder(base)) {
        std::wstring path = base + entry.name;
        if (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) {
            // A junction or a folder link is removed as the link it is.
            if (!(entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT))
                DeleteFolderContents(path);
            ::RemoveDirectoryW(path.c_str());
        } else {
            ::DeleteFileW(path.c_str());
        }
    }
}

void RemoveFoldersUpTo(std::wstring folder, std::wstring top)
{
    RemoveTrailingBackslashes(top);
    RemoveTrailingBackslashes(folder);
    for (;;) {
        std::size_t slash = folder.rfind(L'\\');
        // With top "C:\a", the folder "C:\a\b\c" (8 characters) goes, then "C:\a\b" (6); "C:\a"
        // (4) is not longer than the top and stays.
        if (folder.size() <= top.size() || slash == std::wstring::npos || slash == 0)
            return;
        ::RemoveDirectoryW(folder.c_str());
        folder.resize(slash);
    }
}
