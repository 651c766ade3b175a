#pragma once
// The system's small icons for folder trees and volume lists, asked once per
// process. Only the installer dialogs' UI thread uses it.

#include <windows.h>
#include <commctrl.h>

#include <string>

class ShellIconCache {
public:
    static const ShellIconCache& Instance();

    // The system's small-icon list; it belongs to the system.
    HIMAGELIST imageList = nullptr;
    int closedFolderIcon = 0;
    int openFolderIcon = 0;
    int computerIcon = 0;

private:
    ShellIconCache();
};

// The small open-folder icon of a folder path (0 when the system has none).
int GetFolderIconIndex(const std::wstring& path);
