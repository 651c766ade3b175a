#pragma once
// Folder trees created and removed.

#include <windows.h>

#include <string>
#include <unordered_set>
#include <vector>

// Creates every missing folder of the path below its root; the last component
// too when the path names a folder, not when it names a file. Each folder
// this call creates is appended to the list, outermost first, ready for a
// folder clean-up list. 0, or the Win32 error of the first folder that could
// not be created, in which case the folders this call created are removed
// again and taken off the list.
DWORD CreateDirectoryTree(const std::wstring& path, bool namesFolder, std::vector<std::wstring>* created = nullptr);

// Folders made once: each folder made or found is remembered, so that the many
// files of one extraction ask the file system once per folder, not once per
// file and parent. A folder removed meanwhile is made again only after Forget.
class FolderMaker {
public:
    // As CreateDirectoryTree for a folder, with or without a trailing backslash.
    DWORD Make(const std::wstring& folder, std::vector<std::wstring>* created = nullptr);
    void Forget() noexcept { known_.clear(); }

private:
    std::unordered_set<std::wstring> known_;
};

// Deletes every file and subfolder of the folder, which itself stays; every
// failure is ignored. A junction or symbolic link inside is removed itself:
// what it points to is never entered.
void DeleteFolderContents(const std::wstring& folder);

// Removes the folder and then each parent while the path is longer than the
// top (compared by length only); a folder that still holds anything stays.
void RemoveFoldersUpTo(std::wstring folder, std::wstring top);
