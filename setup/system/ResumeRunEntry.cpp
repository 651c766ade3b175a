/*
 * Keeps one value under the current user's Run key while a setup waits to be resumed. Setting and
 * removing derive the value's name from the program path in the same way, so both must be given
 * the same path to meet the same value.
 */
#include "setup/system/ResumeRunEntry.h"

#include "core/Handle.h"

namespace {

constexpr const wchar_t* runKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// Value names hold at most 255 characters: a longer path is named by its end.
std::wstring ValueName(const std::wstring& exePath)
{
    // A path of 300 characters loses its first 45.
    return exePath.size() > 255 ? exePath.substr(exePath.size() - 255) : exePath;
}

std::wstring ResumeCommand(const std::wstring& exePath, const std::wstring& arguments)
{
    std::wstring command = L"\"" + exePath + L"\"";
    if (!arguments.empty() && arguments[0] != L' ')
        command += L' ';
    return command + arguments;
}

}  // namespace

bool SetResumeRunEntry(const std::wstring& exePath, const std::wstring& arguments)
{
    HKEY created = nullptr;
    // Opens the key when it exists and creates it otherwise; removal only opens it.
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, runKey, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &created,
                          nullptr) != ERROR_SUCCESS)
        return false;
    UniqueRegKey key(created);
    const std::wstring name = ValueName(exePath);
    BYTE existing[200];
    DWORD size = sizeof existing;
    // A value longer than the buffer gives ERROR_MORE_DATA, not success, and is therefore written
    // anew.
    if (::RegQueryValueExW(key.Get(), name.c_str(), nullptr, nullptr, existing, &size) == ERROR_SUCCESS)
        return true;
    const std::wstring command = ResumeCommand(exePath, arguments);
    // The size is in bytes and includes the closing NUL: a command of 10 characters is stored as
    // 22 bytes.
    return ::RegSetValueExW(key.Get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                            static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool RemoveResumeRunEntry(const std::wstring& exePath)
{
    HKEY opened = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, runKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &opened) != ERROR_SUCCESS)
        return false;
    UniqueRegKey key(opened);
    const std::wstring name = ValueName(exePath);
    BYTE probe;
    DWORD size = sizeof probe;
    // One byte is enough to learn whether the value exists, since ERROR_MORE_DATA proves it as
    // well as success does.
    LSTATUS status = ::RegQueryValueExW(key.Get(), name.c_str(), nullptr, nullptr, &probe, &size);
    if (status != ERROR_SUCCESS && status != ERROR_MORE_DATA)
        return false;
    return ::RegDeleteValueW(key.Get(), name.c_str()) == ERROR_SUCCESS;
}
