/*
 * Lets a test click a dialog of another process only between that program's runs. The window gives
 * the process id, the id gives the event's name, and the state of the event is polled until the
 * time-out.
 */
#include "tests/harness/DialogIdle.h"

#include "core/Handle.h"

#include <string>

namespace {

// The program signals this event of its own while no run is active; it makes
// the event at its first run.
std::wstring IdleEventName(DWORD processId)
{
    return std::to_wstring(processId) + L"_pbl_evt";
}

DWORD OwningProcess(const Window& window)
{
    DWORD processId = 0;
    ::GetWindowThreadProcessId(window.Handle(), &processId);
    return processId;
}

}  // namespace

bool IsDialogIdle(DWORD processId)
{
    const UniqueKernelHandle idle(::OpenEventW(SYNCHRONIZE, FALSE, IdleEventName(processId).c_str()));
    // A missing event means that no run has started yet, which counts as idle; any other failure
    // to open it does not.
    if (!idle)
        return ::GetLastError() == ERROR_FILE_NOT_FOUND;
    return ::WaitForSingleObject(idle.Get(), 0) == WAIT_OBJECT_0;
}

bool WaitForDialogIdle(const Window& window, std::chrono::milliseconds timeout)
{
    const DWORD processId = OwningProcess(window);
    return processId != 0 && WaitUntil([&] { return IsDialogIdle(processId); }, timeout);
}

bool ClickWhenIdle(const Window& control, ClickMethod method, std::chrono::milliseconds timeout)
{
    const DWORD processId = OwningProcess(control);
    // All three conditions must hold in the same poll; a window without a process fails at once.
    return processId != 0 &&
           WaitUntil([&] { return control.IsEnabled() && control.IsVisible() && IsDialogIdle(processId); }, timeout) &&
           control.Click(method);
}
