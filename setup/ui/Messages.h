#pragma once
// How the bootstrapper tells the user things: message boxes, or the debugger
// output in a quiet run, where no window of the bootstrapper appears.

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>

// False in a quiet run; set by the main sequence before anything is shown.
extern std::atomic<bool> UiEnabled;

// The caption of every box that names none: the setup's title, set as soon as
// it is known and again when the UI language changes.
void SetMessageCaption(const std::wstring& caption);
std::wstring MessageCaption();

// An empty caption is the setup's title. With no owner the box is owned by the foreground window when that window is
// this process's, which comes back to the front afterwards; otherwise the box
// has no owner and comes to the front itself. Gives the button pressed.
int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT style);

// The box owned by the window, shown on the window's thread, so that a worker
// never makes or disables windows itself; 0 when the window is gone first.
int ShowMessageBoxOnOwnerThread(HWND owner, const std::wstring& text, const std::wstring& caption, UINT style);
// An error box owned by the window and shown on its thread, or the text on
// the debugger output in a quiet run.
void ShowErrorTextOwnedBy(HWND owner, const std::wstring& text);

// An error box owned by the active window, or the text on the debugger
// output in a quiet run.
void ShowErrorText(const std::wstring& text, bool topmost);
void ShowErrorById(unsigned stringId, bool topmost);

// The message of a bootstrapper result code: 0 for the codes that show
// nothing (success and a refused disk-space question).
unsigned SetupErrorMessageId(int resultCode) noexcept;
void ReportSetupError(int resultCode);

// Asks the user to free space in the folder until it has more than the bytes
// or the user cancels; true when there is room now. A quiet run gives up at once.
bool AskForDiskSpace(const std::wstring& folder, std::uint64_t bytes);
