/*
 * Asks the shell for icon positions in the system's small-icon list. The folder queries share one
 * helper that passes the folder attribute, while the computer icon takes its own route; the cache
 * is filled on the first call for its instance.
 */
#include "core/ShellIconCache.h"

#include "core/Handle.h"
#include "core/PathText.h"

#include <shlobj.h>

namespace {

struct ItemIdListTraits {
    using Value = LPITEMIDLIST;
    static Value Invalid() noexcept { return nullptr; }
    static void Close(Value v) noexcept { ::CoTaskMemFree(v); }
};

constexpr UINT smallFolderIcon = SHGFI_SYSICONINDEX | SHGFI_USEFILEATTRIBUTES | SHGFI_SMALLICON;

// The folder's attributes alone decide the icon: the folder need not exist.
DWORD_PTR FolderIconInfo(const wchar_t* path, UINT flags, SHFILEINFOW& info)
{
    // Cleared first, so a failed query leaves icon index 0.
    info = {};
    return ::SHGetFileInfoW(path, FILE_ATTRIBUTE_DIRECTORY, &info, sizeof info, flags);
}

int ComputerIcon()
{
    // The computer folder has no file path, so it is named by an item list, which the owner below
    // frees.
    LPITEMIDLIST computer = nullptr;
    if (FAILED(::SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer)) || computer == nullptr)
        return 0;
    UniqueHandle<ItemIdListTraits> owner(computer);
    SHFILEINFOW info{};
    ::SHGetFileInfoW(reinterpret_cast<const wchar_t*>(computer), 0, &info, sizeof info,
                     SHGFI_SYSICONINDEX | SHGFI_PIDL | SHGFI_SMALLICON);
    return info.iIcon;
}

}  // namespace

ShellIconCache::ShellIconCache()
{
    SHFILEINFOW info;
    // With SHGFI_SYSICONINDEX the return value is the image list itself; only that is used here.
    imageList = reinterpret_cast<HIMAGELIST>(FolderIconInfo(L"C:\\", smallFolderIcon, info));
    FolderIconInfo(L"C:\\FAKE_DIR\\", smallFolderIcon, info);
    closedFolderIcon = info.iIcon;
    FolderIconInfo(L"C:\\FAKE_DIR\\", smallFolderIcon | SHGFI_OPENICON, info);
    openFolderIcon = info.iIcon;
    computerIcon = ComputerIcon();
}

const ShellIconCache& ShellIconCache::Instance()
{
    static const ShellIconCache cache;
    return cache;
}

int GetFolderIconIndex(const std::wstring& path)
{
    SHFILEINFOW info;
    // A drive root "C:" becomes "C:\", which no longer means the current folder on that drive.
    FolderIconInfo(WithBackslash(path).c_str(), smallFolderIcon | SHGFI_OPENICON, info);
    return info.iIcon;
}
