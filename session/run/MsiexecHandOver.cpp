#include "session/run/MsiexecHandOver.h"

#include "core/CommandLine.h"
#include "core/Handle.h"
#include "core/SystemLibrary.h"

std::wstring MsiexecCommandLine(const std::wstring& msiexecPath, std::span<const std::wstring> tokens)
{
    return L'"' + msiexecPath + L"\" " + JoinPropertyArguments(tokens);
}

DWORD RunSystemMsiexec(std::span<const std::wstring> tokens)
{
    const std::wstring path = GetSystemFolder() + L"\\msiexec.exe";
    std::wstring commandLine = MsiexecCommandLine(path, tokens);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!::CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &started))
        return ::GetLastError();
    UniqueKernelHandle process(started.hProcess);
    UniqueKernelHandle thread(started.hThread);
    ::WaitForSingleObject(process.Get(), INFINITE);
    DWORD exitCode = 0;
    if (!::GetExitCodeProcess(process.Get(), &exitCode))
        return ::GetLastError();
    return exitCode;
}
