/*
 * Deletes the listed paths on destruction; RemoveDirectoryW takes only empty folders, hence the
 * reverse walk there.
 */
#include "core/CleanupList.h"

#include <windows.h>

CleanupList::~CleanupList()
{
    if (mode == CleanupMode::Files) {
        for (const std::wstring& file : paths)
            ::DeleteFileW(file.c_str());
    } else {
        for (auto folder = paths.rbegin(); folder != paths.rend(); ++folder)
            ::RemoveDirectoryW(folder->c_str());
    }
}
