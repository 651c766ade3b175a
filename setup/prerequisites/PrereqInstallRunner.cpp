#include "setup/prerequisites/PrereqInstallRunner.h"

#include "core/CallbackGuard.h"
#include "core/PathText.h"
#include "resources/StringIds.h"
#include "setup/download/DownloadedFile.h"
#include "setup/options/PathExpansion.h"
#include "setup/system/Processes.h"
#include "setup/ui/Messages.h"
#include "setup/ui/ResourceStrings.h"

namespace {

constexpr DWORD kRebootRequired = 3010;
// Exit codes from here up are error statuses.
constexpr DWORD kErrorStatus = 0xC0000000;
// An installer that needs a restart, or failed hard, may still have its
// clean-up running.
constexpr DWORD kSettleDelayMs = 2000;

bool StartsAndWaits(const PrereqInstallCommand& command, DWORD& exitCode)
{
    // An empty path would open whatever the shell makes of the current folder.
    if (command.program.empty()) {
        ::SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    if (command.verifyFile && !DownloadedFileMatches(command.program, command.exactSize, command.md5)) {
        ::SetLastError(ERROR_FILE_CORRUPT);
        return false;
    }
    return ShellExecuteAndWait(command.program, ResolveSetupPath(command.arguments), &exitCode);
}

std::wstring WithoutLongPathPrefix(const std::wstring& path)
{
    return HasLongPathPrefix(path) ? path.substr(4) : path;
}

}  // namespace

void PrereqInstallRunner::Add(PrereqInstallCommand command)
{
    commands.push_back(std::move(command));
}

bool PrereqInstallRunner::RunItem(std::size_t index)
{
    DWORD exitCode = 0;
    if (!StartsAndWaits(commands[index], exitCode)) {
        lastError = ::GetLastError();
        return false;
    }
    if (exitCode == kRebootRequired || exitCode >= kErrorStatus)
        ::Sleep(kSettleDelayMs);
    return true;
}

DWORD WINAPI PrereqInstallRunner::ThreadProc(void* runner) noexcept
{
    auto& self = *static_cast<PrereqInstallRunner*>(runner);
    GuardCallback(self.owner, [&] { self.RunAll(); });
    return 0;
}

void PrereqInstallRunner::RunAll()
{
    if (sink)
        sink->Start(commands.size(), nullptr);
    for (std::size_t i = 0; i < commands.size(); ++i) {
        // No installer starts once the window that showed them has closed.
        if (sink && sink->IsCancelled())
            break;
        const PrereqInstallCommand& command = commands[i];
        if (sink)
            sink->SetItemText(WithoutLongPathPrefix(command.program).c_str());
        if (!RunItem(i)) {
            if (sink)
                sink->Error(nullptr, lastError);
            continue;
        }
        if (sink)
            sink->ItemProgress(0);
        if (command.rebootAfter) {
            rebootPending = true;
            PromptReboot(*this, command.rebootWithoutAsking);
            break;
        }
    }
    if (sink)
        sink->Finish(1);
}

bool PromptReboot(PrereqInstallRunner& runner, bool withoutAsking)
{
    if (!withoutAsking) {
        // Only a Yes restarts: a question that could not be shown is no consent.
        const int answer = ShowMessageBoxOnOwnerThread(runner.owner, LoadResString(IDS_REBOOT_REQUIRED),
                                                       LoadResString(IDS_CONFIRMATION), MB_YESNO | MB_ICONINFORMATION);
        if (answer != IDYES) {
            runner.rebootDeclined = true;
            return false;
        }
    }
    return runner.reboot.Reboot();
}
