#pragma once
// The prerequisites' own installers, run one after another and waited for,
// with the reboot question after an installer that needs a restart.

#include "setup/download/ProgressSink.h"
#include "setup/prerequisites/Reboot.h"

#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

struct PrereqInstallCommand {
    // May begin with the long-path prefix.
    std::wstring program;
    // Expanded when the program runs.
    std::wstring arguments;
    // The prerequisite's name.
    std::wstring name;
    bool rebootAfter = false;
    bool rebootWithoutAsking = false;
    // A downloaded file is checked once more right before it runs, since it
    // lay in a folder others can write to: its size unless 0, its digest
    // unless empty.
    bool verifyFile = false;
    int exactSize = 0;
    std::wstring md5;
};

class PrereqInstallRunner {
public:
    explicit PrereqInstallRunner(SystemReboot& reboot) : reboot(reboot) {}
    PrereqInstallRunner(const PrereqInstallRunner&) = delete;
    PrereqInstallRunner& operator=(const PrereqInstallRunner&) = delete;

    void Add(PrereqInstallCommand command);
    // Runs the entry and waits for it without a time limit; false when it
    // could not be started (lastError says why). Its exit code is no failure.
    bool RunItem(std::size_t index);
    // The install worker: every entry in order, each reported to the sink; an
    // entry that cannot start is reported and the next one follows.
    static DWORD WINAPI ThreadProc(void* runner) noexcept;

    std::vector<PrereqInstallCommand> commands;
    // May be null.
    ProgressSink* sink = nullptr;
    DWORD lastError = 0;
    std::atomic<bool> rebootDeclined{false};
    std::atomic<bool> rebootPending{false};
    // Owns the reboot question; may be null.
    HWND owner = nullptr;
    SystemReboot& reboot;

private:
    void RunAll();
};

// Asks whether to restart now, unless told not to ask; No marks the reboot
// as declined. True when the restart has begun.
bool PromptReboot(PrereqInstallRunner& runner, bool withoutAsking);
