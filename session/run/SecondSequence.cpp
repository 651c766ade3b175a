#include "session/run/InstallSession.h"

#include "core/MessageWait.h"
#include "core/SystemPaths.h"
#include "core/WindowsVersion.h"
#include "session/execute/ExecutePhaseStarter.h"
#include "session/execute/PipeChannel.h"

namespace {

// After the conversation the execute phase only closes its session; one that
// lingers longer (a box of its own left open, a hang) is no longer waited for
// and counts as failed.
constexpr DWORD kExitWaitMs = 30000;

// What the execute phase's end says about it. One that ended the conversation
// itself reports by its exit code; one that broke off failed, whatever its
// exit code claims.
DWORD ExecutePhaseResult(HANDLE process, bool closed)
{
    DWORD exitCode = 0;
    const bool ended = WaitServingSentMessages({process}, kExitWaitMs) == WAIT_OBJECT_0 &&
                       ::GetExitCodeProcess(process, &exitCode);
    if (!ended)
        return ERROR_INSTALL_FAILURE;
    if (!closed && exitCode == 0)
        return ERROR_INSTALL_FAILURE;
    return exitCode;
}

}  // namespace

bool InstallSession::RunSecondSequence()
{
    PrepareExecuteArguments();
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
    const bool closed = pipe.Serve(*uiHandler);
    ++walkCount;
    executePhaseResult = ExecutePhaseResult(started.process.Get(), closed);
    return true;
}
