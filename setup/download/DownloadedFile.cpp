/*
 * Tests a file from the cheapest check to the dearest: its directory entry, then its size, and its
 * digest only when both have passed.
 */
#include "setup/download/DownloadedFile.h"

#include "core/Handle.h"
#include "setup/package/FileDigest.h"

#include <windows.h>

bool DownloadedFileMatches(const std::wstring& path, int exactSize, std::wstring_view md5)
{
    if (path.empty())
        return false;
    WIN32_FIND_DATAW data;
    // The directory entry gives the size without opening the file.
    UniqueFindHandle found(::FindFirstFileW(path.c_str(), &data));
    if (!found)
        return false;
    if (exactSize != 0 && data.nFileSizeLow != static_cast<DWORD>(exactSize))
        return false;
    return md5.empty() || FileMd5Matches(path, md5, 0);
}
