/*
 * Splits a path text into root, key and, for values, a name, opens the key for reading and then
 * lists, reads or merely probes it. The functions share two openers, one for paths that end in a
 * key and one for paths that end in a value. A failed open comes back as an empty handle, which
 * callers test before using it. The list readers append to the caller's vector and leave it
 * untouched on failure.
 */
#include "setup/checks/RegistrySearch.h"

#include "core/Handle.h"
#include "setup/system/RegistryValues.h"

#include <windows.h>

#include <cwchar>

namespace {

UniqueRegKey OpenKey(HKEY root, const std::wstring& key, bool registry64)
{
    HKEY opened = nullptr;
    // Without the flag the process's default view applies, which for a 32-bit process on 64-bit
    // Windows is the redirected one.
    const REGSAM access = KEY_READ | (registry64 ? KEY_WOW64_64KEY : 0);
    if (root == nullptr || ::RegOpenKeyExW(root, key.c_str(), 0, access, &opened) != ERROR_SUCCESS)
        return {};
    return UniqueRegKey(opened);
}

// The root is the path's first component, the key everything after it.
UniqueRegKey OpenKeyPath(const std::wstring& keyPath, bool registry64)
{
    // A root alone, without a backslash, opens nothing.
    const std::size_t first = keyPath.find(L'\\');
    if (first == std::wstring::npos)
        return {};
    return OpenKey(ParseRegistryRoot(keyPath), keyPath.substr(first + 1), registry64);
}

// The key of a value path lies between its first and its last backslash
// (none: the root itself), the value's name after the last.
UniqueRegKey OpenValueKey(const std::wstring& valuePath, bool registry64, std::wstring& name)
{
    const std::size_t first = valuePath.find(L'\\'), last = valuePath.rfind(L'\\');
    if (first == std::wstring::npos)
        return {};
    name = valuePath.substr(last + 1);
    // For HKLM\Software\Vendor\Value the backslashes used are at 4 and 20, so 15 characters from 5
    // on give Software\Vendor. With a single backslash the subtraction would wrap around, hence
    // the separate case.
    const std::wstring key = first == last ? std::wstring() : valuePath.substr(first + 1, last - first - 1);
    return OpenKey(ParseRegistryRoot(valuePath), key, registry64);
}

}  // namespace

void ReadSubkeyNames(const std::wstring& keyPath, bool registry64, std::vector<std::wstring>& found)
{
    UniqueRegKey key = OpenKeyPath(keyPath, registry64);
    if (!key)
        return;
    for (DWORD index = 0;; ++index) {
        wchar_t name[260];
        // The call overwrites the length with that of the name it read, so the full buffer size
        // must be set again for each subkey.
        DWORD length = 260;
        if (::RegEnumKeyExW(key.Get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            return;
        found.emplace_back(name, length);
    }
}

void ReadValueData(const std::wstring& valuePath, bool registry64, std::vector<std::wstring>& found)
{
    std::wstring name;
    UniqueRegKey key = OpenValueKey(valuePath, registry64, name);
    DWORD bytes = 0;
    // This first call only asks for the size in bytes. If the data grows before the second call,
    // that one fails and nothing is added.
    if (!key || ::RegQueryValueExW(key.Get(), name.c_str(), nullptr, nullptr, nullptr, &bytes) != ERROR_SUCCESS)
        return;
    // Whole characters with a NUL after them, however many bytes the data has.
    std::wstring data(bytes / sizeof(wchar_t) + 1, L'\0');
    if (::RegQueryValueExW(key.Get(), name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(data.data()),
                           &bytes) != ERROR_SUCCESS)
        return;
    // Data of 7 bytes gets a buffer of 4 characters, of which the first 3 are searched for a NUL.
    // Of a multi-string value only the first string is left.
    data.resize(wcsnlen(data.c_str(), bytes / sizeof(wchar_t)));
    found.push_back(std::move(data));
}

bool RegistryKeyExists(const std::wstring& keyPath, bool registry64)
{
    return static_cast<bool>(OpenKeyPath(keyPath, registry64));
}

bool RegistryValueExists(const std::wstring& valuePath, bool registry64)
{
    std::wstring name;
    UniqueRegKey key = OpenValueKey(valuePath, registry64, name);
    // Without a data buffer the call tests for the value alone, whatever its type or size.
    return key && ::RegQueryValueExW(key.Get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

bool ReadValueText(const std::wstring& valuePath, bool registry64, std::wstring& text)
{
    std::wstring name;
    UniqueRegKey key = OpenValueKey(valuePath, registry64, name);
    return key && QueryRegistryValueText(key.Get(), name, text);
}
