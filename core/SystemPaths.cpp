/*
 * Asks the system for paths and drives. A failed query gives back the input or an empty result,
 * never a partial path.
 */
#include "core/SystemPaths.h"

#include "core/PathText.h"
#include "core/Text.h"

#include <windows.h>

std::wstring GetFullPath(const std::wstring& path)
{
    DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return path;
    std::wstring full(size, L'\0');
    DWORD length = ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    // The first call counts the terminator, the second does not on success. A length not below the
    // size means the path has grown in between.
    if (length == 0 || length >= size)
        return path;
    full.resize(length);
    return full;
}

std::wstring GetModuleFilePath()
{
    wchar_t buffer[2048];
    DWORD length = ::GetModuleFileNameW(nullptr, buffer, 2048);
    // A full buffer means the path was cut off.
    if (length == 0 || length >= 2048)
        return {};
    return NormalizedPath(std::wstring_view(buffer, length));
}

std::vector<std::wstring> GetFixedDrives()
{
    std::vector<std::wstring> drives;
    DWORD size = ::GetLogicalDriveStringsW(0, nullptr);
    if (size == 0)
        return drives;
    std::vector<wchar_t> buffer(size);
    DWORD length = ::GetLogicalDriveStringsW(size, buffer.data());
    if (length == 0 || length >= size)
        return drives;
    std::vector<std::wstring> roots;
    SplitMultiString(buffer.data(), length, roots);
    for (std::wstring& root : roots) {
        // Removable, network and optical drives are dropped here.
        if (::GetDriveTypeW(root.c_str()) == DRIVE_FIXED)
            drives.push_back(std::move(root));
    }
    return drives;
}
