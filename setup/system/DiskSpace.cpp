/*
 * Finds the free space for a path by asking about the folder itself and then about one parent
 * after another until the system answers. FirstDiskSpaceQuery fixes the root's end once, and
 * StepToParentFolder refuses to cut beyond it, which is what ends the loop.
 */
#include "setup/system/DiskSpace.h"

#include <windows.h>

namespace {

bool BeginsWithTwoBackslashes(const std::wstring& path)
{
    return path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\';
}

}  // namespace

DiskSpaceQuery FirstDiskSpaceQuery(std::wstring path)
{
    // The system wants a UNC folder with its backslash; a drive folder works either way.
    if (BeginsWithTwoBackslashes(path)) {
        if (path.back() != L'\\')
            path += L'\\';
    } else if (!path.empty() && path.back() == L'\\') {
        path.pop_back();
    }
    // For "C:\Setup\App" the root ends at 2, for "\\server\share\App\" at 8, the backslash after
    // the server.
    std::size_t rootEnd = path.size() > 2 && path[2] == L'\\' ? 2 : path.find(L'\\', 3);
    if (rootEnd == std::wstring::npos)
        rootEnd = path.size();
    return {std::move(path), rootEnd};
}

bool StepToParentFolder(DiskSpaceQuery& query)
{
    std::wstring& path = query.path;
    std::size_t end = path.size();
    if (end > 0 && path[end - 1] == L'\\')
        --end;
    std::size_t cut = end == 0 ? std::wstring::npos : path.rfind(L'\\', end - 1);
    if (cut == std::wstring::npos || cut < query.rootEnd)
        return false;
    // "C:\Setup" becomes "C:\", not "C:", which would mean the drive's current folder.
    bool keepBackslash = BeginsWithTwoBackslashes(path) || cut == query.rootEnd;
    path.resize(keepBackslash ? cut + 1 : cut);
    return true;
}

bool HasEnoughDiskSpace(const std::wstring& path, std::uint64_t bytes)
{
    DiskSpaceQuery query = FirstDiskSpaceQuery(path);
    ULARGE_INTEGER available{}, total{}, free{};
    while (!::GetDiskFreeSpaceExW(query.path.c_str(), &available, &total, &free)) {
        if (!StepToParentFolder(query))
            return false;
    }
    return available.QuadPart > bytes;
}
