/*
 * Starts a process through CreateProcessW, or through the shell when elevation is asked for.
 * Either way the result is a StartedProcess that owns the process handle and carries the id, and a
 * failed start gives an empty one. The one starter object holds no state, so every caller can
 * share it.
 */
#include "session/execute/ExecutePhaseStarter.h"

#include "core/CommandLine.h"
#include "core/SystemLibrary.h"

#include <shellapi.h>

#include <vector>

namespace {

// Missing before Windows XP SP1.
DWORD ProcessIdOf(HANDLE process)
{
    using Query = DWORD(WINAPI*)(HANDLE);
    // Static, so the library stays loaded for as long as the function pointer is used.
    static const UniqueModule kernel32 = LoadSystemLibrary(L"kernel32.dll");
    const Query query = FindExport<Query>(kernel32.Get(), "GetProcessId");
    return query ? query(process) : 0;
}

class SystemStarter final : public ExecutePhaseStarter {
public:
    StartedProcess Start(const std::wstring& executable, const std::wstring& parameters, bool elevated) override
    {
        return elevated ? StartElevated(executable, parameters) : StartPlain(executable, parameters);
    }

private:
    static StartedProcess StartPlain(const std::wstring& executable, const std::wstring& parameters)
    {
        // CreateProcessW may write into the command line, so it needs this modifiable string and
        // not a constant one.
        std::wstring commandLine = JoinArguments(std::vector<std::wstring>{executable}) + L' ' + parameters;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION started{};
        if (!::CreateProcessW(executable.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &startup, &started))
            return {};
        // Only the process handle goes to the caller; the thread handle is closed on return.
        UniqueKernelHandle thread(started.hThread);
        return {UniqueKernelHandle(started.hProcess), started.dwProcessId};
    }

    static StartedProcess StartElevated(const std::wstring& executable, const std::wstring& parameters)
    {
        SHELLEXECUTEINFOW execute{};
        execute.cbSize = sizeof execute;
        // SEE_MASK_NOCLOSEPROCESS makes the shell hand back the process handle; without it there
        // is nothing to wait on or to take the id from.
        execute.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI | SEE_MASK_NOCLOSEPROCESS;
        execute.lpVerb = L"runas";
        execute.lpFile = executable.c_str();
        execute.lpParameters = parameters.c_str();
        execute.nShow = SW_SHOWNORMAL;
        if (!::ShellExecuteExW(&execute))
            return {};
        UniqueKernelHandle process(execute.hProcess);
        // The shell can succeed without giving a process handle; the result then looks like a
        // failed start.
        const DWORD id = process ? ProcessIdOf(process.Get()) : 0;
        return {std::move(process), id};
    }
};

}  // namespace

ExecutePhaseStarter& SystemExecutePhaseStarter()
{
    static SystemStarter starter;
    return starter;
}
