/*
 * Makes a program run under a chosen Windows release by copying it to the temporary folder and
 * writing the release under a registry key named after the copy. The file comes first, then the
 * key, then its value. Each failing step undoes the earlier ones before it throws, because the
 * destructor does not run for an object whose constructor threw.
 */
#include "tests/harness/ReleaseCopy.h"

#include "core/Handle.h"

#include <windows.h>

#include <system_error>

namespace {

const std::wstring kAppDefaults = L"Software\\Wine\\AppDefaults\\";

std::wstring TempFolder()
{
    wchar_t temp[MAX_PATH];
    const DWORD length = ::GetTempPathW(MAX_PATH, temp);
    // The system ends this path with a backslash, so a file name can follow directly.
    return std::wstring(temp, length);
}

[[noreturn]] void Fail(LSTATUS status, const char* what)
{
    throw std::system_error(static_cast<int>(status), std::system_category(), what);
}

}  // namespace

ReleaseCopy::ReleaseCopy(const std::wstring& program, const std::wstring& name, const std::wstring& release)
    : name_(name), path_(TempFolder() + name)
{
    if (!::CopyFileW(program.c_str(), path_.c_str(), FALSE))
        Fail(static_cast<LSTATUS>(::GetLastError()), "CopyFileW");
    HKEY key = nullptr;
    LSTATUS status = ::RegCreateKeyExW(HKEY_CURRENT_USER, (kAppDefaults + name).c_str(), 0, nullptr, 0,
                                      KEY_SET_VALUE, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS) {
        ::DeleteFileW(path_.c_str());
        // The status was kept in a variable, so the clean-up above cannot change the reported
        // error.
        Fail(status, "RegCreateKeyExW");
    }
    UniqueRegKey owner(key);
    // The size is in bytes and counts the terminator: "win7" gives 10.
    status = ::RegSetValueExW(key, L"Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(release.c_str()),
                              static_cast<DWORD>((release.size() + 1) * sizeof(wchar_t)));
    if (status != ERROR_SUCCESS) {
        // Our handle to the key is closed before the key is deleted.
        owner.Reset();
        ::RegDeleteKeyW(HKEY_CURRENT_USER, (kAppDefaults + name).c_str());
        ::DeleteFileW(path_.c_str());
        Fail(status, "RegSetValueExW");
    }
}

ReleaseCopy::~ReleaseCopy()
{
    ::RegDeleteKeyW(HKEY_CURRENT_USER, (kAppDefaults + name_).c_str());
    ::DeleteFileW(path_.c_str());
}
