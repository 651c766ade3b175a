/*
 * Loads a DLL by its full path in the system folder; an unknown folder gives an empty handle.
 */
#include "core/SystemLibrary.h"

std::wstring GetSystemFolder()
{
    wchar_t buffer[MAX_PATH];
    UINT length = ::GetSystemDirectoryW(buffer, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return {};
    return std::wstring(buffer, length);
}

UniqueModule LoadSystemLibrary(const wchar_t* fileName) noexcept
{
    try {
        std::wstring folder = GetSystemFolder();
        if (folder.empty())
            return UniqueModule();
        return UniqueModule(::LoadLibraryW((folder + L'\\' + fileName).c_str()));
    } catch (...) {
        // Building the path can throw, which must not leave a noexcept function.
        return UniqueModule();
    }
}
