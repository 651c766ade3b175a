/*
 * Reads registry values as text, named either by one path text or by an open key and a value name.
 * The path is cut into root, key and value name, the key is opened for querying only, and the
 * value then goes through the same query that callers with their own key use.
 */
#include "setup/system/RegistryValues.h"

#include "core/Handle.h"

#include <cstring>
#include <cwchar>
#include <vector>

HKEY ParseRegistryRoot(const std::wstring& path)
{
    std::size_t slash = path.find(L'\\');
    if (slash == std::wstring::npos)
        return nullptr;
    std::wstring_view root(path.data(), slash);
    if (root == L"HKLM")
        return HKEY_LOCAL_MACHINE;
    if (root == L"HKCU")
        return HKEY_CURRENT_USER;
    if (root == L"HKCR")
        return HKEY_CLASSES_ROOT;
    if (root == L"HKCC")
        return HKEY_CURRENT_CONFIG;
    return HKEY_USERS;
}

std::wstring ReadRegistryPathValue(const std::wstring& path)
{
    HKEY root = ParseRegistryRoot(path);
    if (root == nullptr)
        return {};
    std::size_t first = path.find(L'\\'), last = path.rfind(L'\\');
    // HKLM\Software\Vendor\Value gives the key Software\Vendor. With a single backslash the key
    // path is empty, which opens the root itself.
    std::wstring keyPath = first == last ? std::wstring() : path.substr(first + 1, last - first - 1);
    HKEY opened = nullptr;
    if (::RegOpenKeyExW(root, keyPath.c_str(), 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS)
        return {};
    UniqueRegKey key(opened);
    std::wstring text;
    if (!QueryRegistryValueText(key.Get(), path.substr(last + 1), text))
        return {};
    return text;
}

bool QueryRegistryValueText(HKEY key, const std::wstring& name, std::wstring& text)
{
    DWORD type = 0;
    DWORD bytes = 200;
    std::vector<BYTE> buffer;
    LSTATUS status;
    do {
        // Room for a terminating NUL the stored text may lack.
        buffer.assign(bytes + sizeof(wchar_t), 0);
        status = ::RegQueryValueExW(key, name.c_str(), nullptr, &type, buffer.data(), &bytes);
        // The failed call has put the needed size into bytes. The loop goes round again, with a
        // larger buffer, should the value grow between two calls.
        if (status == ERROR_MORE_DATA)
            ++bytes;
    } while (status == ERROR_MORE_DATA);
    if (status != ERROR_SUCCESS)
        return false;
    if (type == REG_SZ) {
        auto characters = reinterpret_cast<const wchar_t*>(buffer.data());
        // The length is bounded by the bytes received, so a text stored without a NUL ends there;
        // an odd last byte is dropped by the division.
        text.assign(characters, wcsnlen(characters, bytes / sizeof(wchar_t)));
        return true;
    }
    if (type == REG_DWORD && bytes >= sizeof(DWORD)) {
        DWORD number = 0;
        std::memcpy(&number, buffer.data(), sizeof number);
        text = std::to_wstring(number);
        return true;
    }
    return false;
}
