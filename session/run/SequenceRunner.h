#pragma once
// The installation run's main line on the installation thread: the UI
// sequence is walked row by row in this process. Each row's condition is
// tested and its action run (dialogs are actions too, which Windows Installer
// hands to the external UI), the actions that dialogs queued run between rows,
// and a cancel or fatal error ends the walk with the package's terminal dialog.

#include "core/Handle.h"
#include "session/run/InstallSession.h"

#include <deque>
#include <mutex>
#include <string>

class SequenceRunner : public InstallSession {
public:
    SequenceRunner(InstallOptions& options, std::wstring table = L"InstallUISequence");

    bool OnEvent(const EventMessage& message) override;
    void UnsubscribeAll(EventBus& bus) override;
    void SubscribeAll(EventBus& bus) override;

    // The exit code: the installer's result when the walk stopped on a cancel
    // or fatal error, else the execute phase's exit code. In the execute-phase
    // process, the result of the execute sequence.
    int Run() override;
    void BuildPropertyList() override { BuildFullPropertyList(sequenceTable); }

    // False tells the walk to stop.
    bool RunSequenceAction(const std::wstring& action);
    bool RunPostedActions();
    // While costing is not complete, a modal dialog may show only after
    // InstallValidate has succeeded.
    bool ValidateBeforeModalDialog(const std::wstring& action);
    void MarkPreselected();
    void ApplySessionProperties();

    std::wstring userExitDialog;
    std::wstring successDialog;
    std::wstring fatalErrorDialog;
    std::wstring sequenceTable;

private:
    void ReadTerminalDialogs();
    void WalkSequence();
    void EndWalk();
    void RunAction(const std::wstring& action);
    // In the UI process: the execute phase in its own process.
    void RunExecutePhase();
    // A cancel or fatal error while the UI sequence is walked, or an execute
    // phase that failed.
    bool StopsTheWalk() const;
    void ShowTerminalDialog();
    void CloseSession();
    void ClearPostedActions();

    // Filled by the dialogs' threads, drained by the installation thread.
    std::mutex postedLock_;
    std::deque<EventMessage> postedActions_;
    UniqueKernelHandle stopEvent_;
    // The result the walk stopped on.
    UINT stopResult_ = 0;
    // The action just run was an execute phase, and it failed.
    bool executePhaseFailed_ = false;
};

class AdminSequenceRunner : public SequenceRunner {
public:
    explicit AdminSequenceRunner(InstallOptions& options) : SequenceRunner(options, L"AdminUISequence") {}
    std::wstring GetActionName() const override { return L"ADMIN"; }
};

// Whatever the command line asked to remove, the whole product goes.
class UninstallSequenceRunner : public SequenceRunner {
public:
    explicit UninstallSequenceRunner(InstallOptions& options);
};
