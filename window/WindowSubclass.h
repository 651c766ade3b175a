#pragma once
// An object that takes over the messages of an existing window (a control of
// a dialog, a property sheet's frame) by putting its procedure in front of the
// window's own, and hands what it leaves to the window's own procedure. A
// failure in a handler is shown in an error box owned by the window, and the
// message then gets the window's own handling.

#include <windows.h>

#include <optional>

class WindowSubclass {
public:
    virtual ~WindowSubclass();
    WindowSubclass(const WindowSubclass&) = delete;
    WindowSubclass& operator=(const WindowSubclass&) = delete;

    // False when the window cannot be subclassed; an earlier window is let go first.
    bool Attach(HWND window);
    void Detach() noexcept;
    // Null while not attached; the subclass lets go by itself when the window is destroyed.
    HWND Handle() const noexcept { return window_; }

protected:
    WindowSubclass() = default;

    // The result of a handled message; nothing passes it on to the window's own procedure.
    virtual std::optional<LRESULT> HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // The window's own handling, for a handler that acts before or after it.
    LRESULT CallOriginal(UINT message, WPARAM wParam, LPARAM lParam) const;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    // Several objects may subclass one window, the last attached first.
    static LRESULT CallBelow(HWND window, const WindowSubclass* above, UINT message, WPARAM wParam,
                             LPARAM lParam) noexcept;

    HWND window_ = nullptr;
};
