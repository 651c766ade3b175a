/*
 * Lets the system's msiexec.exe do the whole run and passes its exit code back as the result.
 * RepairAsReinstall works on a copy of the tokens, and RunSystemMsiexec blocks its thread until
 * the started process has ended.
 */
#include "session/run/MsiexecHandOver.h"

#include "core/CommandLine.h"
#include "core/Handle.h"
#include "core/SystemLibrary.h"
#include "session/options/InstallOptions.h"

std::wstring MsiexecCommandLine(const std::wstring& msiexecPath, std::span<const std::wstring> tokens)
{
    return L'"' + msiexecPath + L"\" " + JoinPropertyArguments(tokens);
}

std::vector<std::wstring> RepairAsReinstall(std::span<const std::wstring> tokens)
{
    std::vector<std::wstring> reinstall(tokens.begin(), tokens.end());
    for (std::size_t i = 0; i < reinstall.size(); ++i) {
        std::wstring& token = reinstall[i];
        if (!token.starts_with(L"/r"))
            continue;
        std::wstring letters;
        // Known letters keep their order and others are dropped: /rvom becomes /fvom, and a plain
        // /r becomes /fomus.
        for (std::size_t at = 2; at < token.size(); ++at)
            if (kReinstallLetters.find(token[at]) != std::wstring_view::npos)
                letters += token[at];
        token = L"/f" + (letters.empty() ? std::wstring(L"omus") : letters);
        // The package that follows is never an option.
        ++i;
    }
    return reinstall;
}

DWORD RunSystemMsiexec(std::span<const std::wstring> tokens)
{
    const std::wstring path = GetSystemFolder() + L"\\msiexec.exe";
    std::wstring commandLine = MsiexecCommandLine(path, tokens);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    // CreateProcessW may write into the command line, so it gets a modifiable buffer. The
    // program's full path is passed separately, so no search for the executable takes place.
    if (!::CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &started))
        return ::GetLastError();
    // Both handles are owned before the wait, so they are closed on either return.
    UniqueKernelHandle process(started.hProcess);
    UniqueKernelHandle thread(started.hThread);
    ::WaitForSingleObject(process.Get(), INFINITE);
    DWORD exitCode = 0;
    if (!::GetExitCodeProcess(process.Get(), &exitCode))
        return ::GetLastError();
    return exitCode;
}
