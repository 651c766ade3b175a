#include "session/run/InstallSession.h"

#include "core/MessageWait.h"
#include "core/SystemPaths.h"
#include "core/WindowsVersion.h"
#include "session/execute/ExecutePhaseStarter.h"
#include "session/execute/InstallerUiHandler.h"
#include "session/execute/PipeChannel.h"

#include <msi.h>

namespace {

// How long an execute phase that is ended by force may take to go.
constexpr DWORD kEndWaitMs = 5000;

// Hands the execute phase's messages to this process's handler and keeps the
// names of the dialogs it had shown, so that none is shown twice.
class DialogNotingHandler final : public InstallerUiHandler {
public:
    DialogNotingHandler(InstallerUiHandler& handler, std::set<std::wstring>& dialogs)
        : handler_(handler), dialogs_(dialogs)
    {
    }

    int OnMessage(UINT messageWord, const std::wstring& text) override
    {
        if ((messageWord & 0xFF000000) == INSTALLMESSAGE_SHOWDIALOG)
            dialogs_.insert(text);
        return handler_.OnMessage(messageWord, text);
    }
    void SetOptions(InstallOptions& options) override { handler_.SetOptions(options); }
    int ActionStart(UINT type, const std::wstring& text, UINT style) override
    {
        return handler_.ActionStart(type, text, style);
    }
    int ActionData(UINT type, const std::wstring& text, UINT style) override
    {
        return handler_.ActionData(type, text, style);
    }
    int CommonData(UINT type, const std::wstring& text, UINT style) override
    {
        return handler_.CommonData(type, text, style);
    }
    int Initialize(UINT type, const std::wstring& text, UINT style) override
    {
        return handler_.Initialize(type, text, style);
    }
    int Terminate(UINT type, const std::wstring& text, UINT style) override
    {
        return handler_.Terminate(type, text, style);
    }
    int ShowDialog(UINT type, const std::wstring& text, UINT style) override
    {
        return handler_.ShowDialog(type, text, style);
    }
    void ExecutePhaseEnded() override { handler_.ExecutePhaseEnded(); }

private:
    InstallerUiHandler& handler_;
    std::set<std::wstring>& dialogs_;
};

// What the execute phase's end says about it. One that ended the conversation
// itself reports by its exit code; one that broke off failed, whatever its
// exit code claims. After the conversation it only closes its session: one
// that lingers longer (a box of its own left open, a hang) has failed and is
// ended, so that nothing of it outlives the run.
DWORD ExecutePhaseResult(HANDLE process, bool closed, DWORD exitWaitMs)
{
    if (WaitServingSentMessages({process}, exitWaitMs) != WAIT_OBJECT_0) {
        if (::TerminateProcess(process, ERROR_INSTALL_FAILURE))
            WaitServingSentMessages({process}, kEndWaitMs);
        return ERROR_INSTALL_FAILURE;
    }
    DWORD exitCode = 0;
    if (!::GetExitCodeProcess(process, &exitCode) || (!closed && exitCode == 0))
        return ERROR_INSTALL_FAILURE;
    return exitCode;
}

}  // namespace

bool InstallSession::RunSecondSequence()
{
    PrepareExecuteArguments();
    executePhaseDialogs.clear();
    PipeChannel pipe;
    if (!pipe.Open(true, std::to_wstring(::GetCurrentProcessId()))) {
        // Nobody could hear the execute phase: it is not started blind.
        ++walkCount;
        executePhaseResult = ERROR_INSTALL_FAILURE;
        return true;
    }
    const bool elevated = ExecutePhaseNeedsElevation() && IsVistaOrLater();
    StartedProcess started = executePhaseStarter->Start(GetModuleFilePath(), ExecuteCommandLine(), elevated);
    if (!started.process)
        return false;
    pipe.SetClient(started.process.Get(), started.processId);
    DialogNotingHandler handler(*uiHandler, executePhaseDialogs);
    const bool closed = pipe.Serve(handler);
    ++walkCount;
    executePhaseResult = ExecutePhaseResult(started.process.Get(), closed, executePhaseExitWaitMs);
    return true;
}
