/*
 * Existence is judged by a directory search, not by opening anything: FindAttributes asks
 * FindFirstFileW, and FileExists and FolderExists read its answer. SplitExistingPath asks
 * PathFileExistsW instead and cuts names off the end until something is found. The path helpers do
 * the cutting and rejoining.
 */
#include "core/FileExistence.h"

#include "core/Handle.h"
#include "core/PathText.h"

#include <shlwapi.h>

#include <optional>
#include <vector>

namespace {

// The attributes of what the system finds for the path, if anything.
std::optional<DWORD> FindAttributes(const std::wstring& path)
{
    WIN32_FIND_DATAW data;
    UniqueFindHandle found(::FindFirstFileW(path.c_str(), &data));
    if (!found)
        return std::nullopt;
    return data.dwFileAttributes;
}

bool IsDriveRoot(const std::wstring& path)
{
    return path.size() == 3 && path[1] == L':' && path[2] == L'\\';
}

}  // namespace

bool FileExists(const std::wstring& path)
{
    if (path.empty() || (path[0] != L'\\' && path.find(L':') == std::wstring::npos))
        return false;
    return FindAttributes(path).has_value();
}

bool FolderExists(const std::wstring& path)
{
    if (path == L".")
        return true;
    if (std::optional<DWORD> attributes = FindAttributes(path))
        return (*attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // The system lists neither a drive root nor a folder named with its backslash.
    if (IsDriveRoot(path))
        return true;
    if (path.size() <= 1)
        return false;
    // "C:\a\" fails the direct search, so "C:\a\*" is tried; even an empty subfolder answers
    // through its "." entry.
    std::wstring contents = path;
    AddBackslash(contents);
    return FindAttributes(contents + L'*').has_value();
}

std::wstring SplitExistingPath(const std::wstring& path, std::wstring& remainder)
{
    std::vector<std::wstring> missingNames;
    std::wstring existing = path;
    // With only "C:\a" present, "C:\a\b\c" gives up "c", then "b", and the remainder becomes
    // "b\c". The names are gathered deepest first, hence the reversed loop below.
    while (!existing.empty() && !::PathFileExistsW(existing.c_str())) {
        missingNames.push_back(GetFileName(existing));
        existing = GetParentFolder(existing);
    }
    if (!missingNames.empty()) {
        std::wstring below;
        for (auto name = missingNames.rbegin(); name != missingNames.rend(); ++name)
            JoinPath(below, *name);
        remainder = below;
    }
    return NormalizedPath(existing);
}
