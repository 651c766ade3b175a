#include "setup/system/Processes.h"

#include "core/Handle.h"
#include "core/MessageWait.h"
#include "core/PathText.h"
#include "setup/system/Wow64.h"

#include <shellapi.h>

bool RunProcessAndWait(const std::wstring& application, const std::wstring& commandLine, DWORD* exitCode,
                       DWORD creationFlags, bool switchOffRedirection)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    std::wstring writableCommandLine = commandLine;
    BOOL created;
    {
        Wow64RedirectionState redirection;
        if (switchOffRedirection) {
            LoadWow64Functions();
            DisableWow64Redirection(redirection);
        }
        created = ::CreateProcessW(application.empty() ? nullptr : application.c_str(), writableCommandLine.data(),
                                   nullptr, nullptr, FALSE, creationFlags, nullptr, nullptr, &startup, &started);
    }
    if (!created)
        return false;
    UniqueKernelHandle process(started.hProcess), thread(started.hThread);
    if (exitCode != nullptr) {
        // The caller may own windows, and the program waited for may send to them.
        WaitServingSentMessages({process.Get()}, INFINITE);
        ::GetExitCodeProcess(process.Get(), exitCode);
    }
    return true;
}

bool ShellExecuteAndWait(const std::wstring& file, const std::wstring& parameters, DWORD* exitCode)
{
    // The shell does not take the long-path prefix.
    std::wstring target = HasLongPathPrefix(file) ? file.substr(4) : file;
    SHELLEXECUTEINFOW execute{};
    execute.cbSize = sizeof execute;
    // The shell's own error box would stop a quiet run until someone answers
    // it; callers report a failed start themselves.
    execute.fMask = SEE_MASK_FLAG_NO_UI | (exitCode != nullptr ? SEE_MASK_NOCLOSEPROCESS : 0);
    execute.lpVerb = L"open";
    execute.lpFile = target.c_str();
    execute.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
    execute.nShow = SW_SHOWNORMAL;
    if (!::ShellExecuteExW(&execute))
        return false;
    UniqueKernelHandle process(execute.hProcess);
    if (exitCode != nullptr && process) {
        WaitServingSentMessages({process.Get()}, INFINITE);
        ::GetExitCodeProcess(process.Get(), exitCode);
    }
    return true;
}
