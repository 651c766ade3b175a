#pragma once
// Work handed to the thread that owns a window: a worker never touches a
// window, a COM object of the window's thread or the window's own data
// itself; it posts the work, and the window's procedure runs it in order with
// the window's other messages. Dialogs of this layer take the message on their
// own; work still queued when the window is destroyed is dropped.

#include <windows.h>

#include <functional>
#include <optional>

// False when the window is gone or its queue is full; the work is then dropped.
bool PostWork(HWND window, std::function<void()> work);

// Runs the work on the window's thread and waits for its result: at once on
// that thread itself, else posted. Nothing when the window is gone before
// the work has run.
std::optional<int> RunOnWindowThread(HWND window, std::function<int()> work);

// For a window procedure: true when the message carried posted work, which has
// then run (a failure of the work is thrown on).
bool RunPostedWork(UINT message, LPARAM lParam);
// Drops the work still queued for the window; for its WM_NCDESTROY.
void DiscardPostedWork(HWND window) noexcept;
