#pragma once
// Whether the installer dialogs of a process are idle. A click on a dialog
// control runs the control's events on a worker, and a click that comes while
// such a run is active is dropped, so a test clicks only an idle dialog.

#include "tests/harness/Wait.h"
#include "tests/harness/Window.h"

#include <windows.h>

#include <chrono>

// True while no run of control events is active in the process.
bool IsDialogIdle(DWORD processId);
// True once the process that owns the window is idle.
bool WaitForDialogIdle(const Window& window, std::chrono::milliseconds timeout = kStateTimeout);
// Clicks the control once its process is idle and the control is enabled and
// visible; false, and nothing is sent, when that does not happen in time.
bool ClickWhenIdle(const Window& control, ClickMethod method = ClickMethod::Command,
                   std::chrono::milliseconds timeout = kStateTimeout);
