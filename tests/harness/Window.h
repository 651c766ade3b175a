#pragma once
// Finding and driving the windows of a child process from the test process.
// Texts go through WM_GETTEXT / WM_SETTEXT, which the system carries across
// processes; clicks are posted, so a click that opens a modal window never
// blocks the test.

#include "tests/harness/ChildProcess.h"
#include "tests/harness/Wait.h"

#include <windows.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class ClickMethod {
    // WM_COMMAND with BN_CLICKED to the parent, as a button sends it.
    Command,
    // BM_CLICK to the button itself: the button's own handling runs too (a check box toggles).
    ButtonClick,
};

// A window of another process; not owned, it may go away at any time.
class Window {
public:
    explicit Window(HWND handle) noexcept : handle_(handle) {}

    HWND Handle() const noexcept { return handle_; }
    bool Exists() const noexcept { return ::IsWindow(handle_) != FALSE; }
    std::wstring ClassName() const;
    // The caption of a top-level window, the text of a control.
    std::wstring Text() const;
    bool SetText(const std::wstring& text) const;
    int Id() const noexcept { return ::GetDlgCtrlID(handle_); }
    bool IsEnabled() const noexcept { return ::IsWindowEnabled(handle_) != FALSE; }
    bool IsVisible() const noexcept { return ::IsWindowVisible(handle_) != FALSE; }
    bool IsChecked() const;

    // A direct child control by its id.
    std::optional<Window> Child(int id) const;
    // Every child window at any depth, in z-order.
    std::vector<Window> Descendants() const;

    // False, and nothing is sent, when the control is disabled or hidden: a user could not click it either.
    bool Click(ClickMethod method = ClickMethod::Command) const;

    // Class, caption and id, for failure messages.
    std::wstring Describe() const;

private:
    HWND handle_;
};

// Empty members match any window.
struct WindowFilter {
    std::optional<std::wstring> className = std::nullopt;
    std::optional<std::wstring> caption = std::nullopt;
};

// The visible top-level windows of the process that match.
std::vector<Window> TopLevelWindows(DWORD processId, const WindowFilter& filter = {});
// Nothing at the time-out, or as soon as the process has ended without such a window.
std::optional<Window> WaitForWindow(const ChildProcess& process, const WindowFilter& filter,
                                    std::chrono::milliseconds timeout = kStateTimeout);

// True once the window's text is the expected one: a control's text is set
// after the control shows, by messages the program posts itself.
bool WaitForText(const Window& window, std::wstring_view expected, std::chrono::milliseconds timeout = kStateTimeout);

// A message box: a dialog (#32770) whose text is in the static control 0xFFFF
// and whose other children are only buttons and its icon.
struct MessageBoxWindow {
    Window window;
    std::wstring caption;
    std::wstring text;

    bool HasButton(int id) const;
    // IDOK, IDYES, ...; false when the box has no such button.
    bool Press(int id) const;
};

// The box once its text is there and has read the same twice in a row: a box
// shows before its texts are set, and a busy program may answer a read late.
std::optional<MessageBoxWindow> WaitForMessageBox(const ChildProcess& process,
                                                  std::chrono::milliseconds timeout = kStateTimeout);

// The visible top-level windows and the state of the process, for failure messages.
std::wstring DescribeWindows(const ChildProcess& process);
