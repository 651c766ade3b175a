/*
 * Builds an event name from a path, whose backslashes a kernel object name may not contain.
 */
#include "setup/download/DownloadEventName.h"

#include <windows.h>

#include <algorithm>

std::wstring DownloadEventName(std::wstring executablePath, const std::wstring& suffix)
{
    std::replace(executablePath.begin(), executablePath.end(), L'\\', L'_');
    const std::size_t room = MAX_PATH - 1;
    // A 250-character path with a 12-character suffix is cut to 247, giving 259.
    if (executablePath.size() + suffix.size() > room)
        executablePath.resize(room > suffix.size() ? room - suffix.size() : 0);
    return executablePath + suffix;
}
