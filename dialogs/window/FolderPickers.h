#pragma once
// The predefined folder browser's pickers: the system's folder picker, and an
// open-file dialog reduced to folders for systems without it. Both run
// modally on the calling thread and give an empty path for a cancel, a
// failure or a dialog name other than the browser's own.

#include <windows.h>

#include <string>

// The name of the browser, which exists in no `Dialog` row.
inline constexpr wchar_t kPredefinedBrowser[] = L"QmPredefOpen";

struct FolderLabels {
    std::wstring location;
    std::wstring selectButton;
    std::wstring folderName;
};

std::wstring PickFolderWithFileDialog(const std::wstring& dialog, const std::wstring& startPath, HWND owner,
                                      const FolderLabels& labels);
// Needs COM initialised on the calling thread.
std::wstring PickFolderVista(const std::wstring& dialog, HWND owner, const std::wstring& startPath,
                             const FolderLabels& labels);

// The open-file dialog appends a folder's own name when the select button is
// pressed inside it: such a missing path whose parent exists and ends in the
// same name becomes the parent.
std::wstring WithoutDoubledFolderName(const std::wstring& path);

// The folder property's value after a pick. Picking the folder it names, or
// that folder's parent, keeps the value: the package's own last component
// (a product folder that does not exist yet) stays, as the package's browse
// dialog keeps it. Empty after a cancel.
std::wstring FolderValueAfterPick(const std::wstring& picked, const std::wstring& previous);

// What the browser uses to pick; tests put their own in its place.
class FolderPicker {
public:
    virtual std::wstring PickFolder(const std::wstring& startPath, HWND owner, const FolderLabels& labels) = 0;

protected:
    ~FolderPicker() = default;
};

// The system's picker on Windows 6.0 and later, the open-file dialog before.
FolderPicker& SystemFolderPicker();
