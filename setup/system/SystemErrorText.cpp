/*
 * Looks up the message for an error code in the system's tables and, for internet codes, in
 * wininet too.
 */
#include "setup/system/SystemErrorText.h"

#include "core/Handle.h"
#include "core/SystemLibrary.h"

std::wstring FormatSystemError(DWORD code)
{
    DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER;
    UniqueModule wininet;
    if (code >= 12001 && code <= 12156) {
        wininet = LoadSystemLibrary(L"wininet.dll");
        if (wininet)
            flags |= FORMAT_MESSAGE_FROM_HMODULE;
    }
    wchar_t* buffer = nullptr;
    DWORD length = ::FormatMessageW(flags, wininet.Get(), code, LANG_USER_DEFAULT, reinterpret_cast<LPWSTR>(&buffer),
                                    0, nullptr);
    UniqueLocalMemory owner(buffer);
    // The fallback number is signed: 0x80070005 without a text becomes -2147024891.
    if (length == 0 || buffer == nullptr)
        return std::to_wstring(static_cast<int>(code));
    return std::wstring(buffer, length);
}
