/*
 * Restarts Windows by force, preparing it as the platform requires. ProductReboot hands over to
 * RebootSystem, which first ends the shell's processes on Windows 9x, or first enables the
 * shutdown privilege on Windows NT. True means that Windows accepted the request; the restart
 * itself goes on while the caller is still running.
 */
#include "setup/prerequisites/Reboot.h"

#include "core/Handle.h"
#include "core/Text.h"
#include "setup/options/PathExpansion.h"
#include "setup/system/Wow64.h"

#include <windows.h>

#include <tlhelp32.h>

namespace {

// Planned, application, installation.
constexpr DWORD kRebootReason = 0x80040002;

bool EnableShutdownPrivilege(UniqueKernelHandle& token)
{
    HANDLE opened = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &opened))
        return false;
    token.Reset(opened);
    TOKEN_PRIVILEGES privileges{};
    if (!::LookupPrivilegeValueW(nullptr, L"SeShutdownPrivilege", &privileges.Privileges[0].Luid))
        return false;
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    ::SetLastError(0);
    // Succeeds without enabling a privilege the token lacks, which only the
    // last error tells.
    ::AdjustTokenPrivileges(token.Get(), FALSE, &privileges, 0, nullptr, nullptr);
    // AdjustTokenPrivileges leaves ERROR_NOT_ALL_ASSIGNED here when the token lacks the privilege.
    return ::GetLastError() == 0;
}

}  // namespace

bool ProductReboot::Reboot()
{
    return RebootSystem();
}

void TerminateShellProcesses()
{
    if (GetPlatformKind() != 0)
        return;
    static const std::wstring shell = ResolveSetupPath(L"[WindowsFolder]explorer.exe");
    // A failed snapshot is INVALID_HANDLE_VALUE, as a failed file open is.
    UniqueFileHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot)
        return;
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless the size is set beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Process32FirstW(snapshot.Get(), &entry); more; more = ::Process32NextW(snapshot.Get(), &entry)) {
        // Windows 9x gives the full path in szExeFile, which is why it is compared with a full
        // path and not with a bare file name.
        if (CompareNoCase(entry.szExeFile, shell) != 0)
            continue;
        UniqueKernelHandle process(::OpenProcess(PROCESS_TERMINATE, FALSE, entry.th32ProcessID));
        if (process)
            ::TerminateProcess(process.Get(), 0);
    }
}

bool RebootSystem()
{
    if (GetPlatformKind() == 0) {
        TerminateShellProcesses();
        // EWX_FORCE closes programs without letting them object, so their unsaved work is lost.
        return ::ExitWindowsEx(EWX_REBOOT | EWX_FORCE, kRebootReason) != FALSE;
    }
    UniqueKernelHandle token;
    if (!EnableShutdownPrivilege(token))
        return false;
    return ::ExitWindowsEx(EWX_REBOOT | EWX_FORCE, kRebootReason) != FALSE;
}
