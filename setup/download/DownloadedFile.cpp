/*
 * Checks a download by its cheapest traits first, existence and then size, and turns to the
 * digest, which depends on the whole content, only when those fit.
 */
#include "setup/download/DownloadedFile.h"

#include "setup/package/FileDigest.h"

#include <windows.h>

std::uint64_t FileSize64(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return 0;
    // The size comes in two 32-bit halves: high 1 and low 5 give 4294967301.
    return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool DownloadedFileMatches(const std::wstring& path, int exactSize, std::wstring_view md5)
{
    if (path.empty())
        return false;
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    if (exactSize != 0 && FileSize64(path) != static_cast<std::uint64_t>(exactSize))
        return false;
    return md5.empty() || FileMd5Matches(path, md5, 0);
}
