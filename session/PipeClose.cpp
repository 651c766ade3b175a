/*
 * Opens the UI process's pipe by name, writes one message and blocks for the answer; a failed open
 * or write ends the exchange without telling the caller.
 */
#include "session/PipeClose.h"

#include "core/Handle.h"

#include <windows.h>

#include <string_view>

void SendCloseToUiProcess(const std::wstring& uiProcessId)
{
    const std::wstring name = L"\\\\.\\pipe\\ToServer" + uiProcessId;
    UniqueFileHandle pipe(
        ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!pipe)
        return;
    // UTF-16 without a terminator, one write for the message.
    constexpr std::wstring_view close = L"CLOSE";
    DWORD written = 0;
    // WriteFile counts bytes: five characters of two bytes give 10.
    if (!::WriteFile(pipe.Get(), close.data(), static_cast<DWORD>(close.size() * sizeof(wchar_t)), &written, nullptr))
        return;
    wchar_t reply[512];
    DWORD read = 0;
    ::ReadFile(pipe.Get(), reply, sizeof reply, &read, nullptr);
}
