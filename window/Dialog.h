#pragma once
// Dialogs made from templates of the resource module. The object rides in the
// window's DWLP_USER from WM_INITDIALOG on and gets the window's messages
// through HandleMessage. No exception crosses the dialog procedure: the first
// failure of a handler is kept, the dialog ends, and the call that ran it
// throws the failure once the system has returned.

#include "core/CallbackGuard.h"

#include <windows.h>

#include <atomic>
#include <optional>

class DialogBase {
public:
    virtual ~DialogBase();
    DialogBase(const DialogBase&) = delete;
    DialogBase& operator=(const DialogBase&) = delete;

    // Null before the window exists and after it is destroyed; any thread may ask.
    HWND Handle() const noexcept { return window_.load(); }
    HWND Item(int id) const noexcept { return ::GetDlgItem(Handle(), id); }

protected:
    DialogBase() = default;

    // The result of a handled message; nothing for the system's default handling.
    virtual std::optional<LRESULT> HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // After a failure has been kept: end the window, so the failure can be thrown.
    virtual void EndAfterFailure() noexcept = 0;

    // Failures of this window's handlers; a property page shares its sheet's.
    void ShareFailures(CallbackFailure& shared) noexcept { failures_ = &shared; }
    CallbackFailure& Failures() noexcept { return *failures_; }

    // The body of a dialog procedure once the object is known; WM_INITDIALOG
    // ties the object to the window.
    static INT_PTR Dispatch(DialogBase* self, HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    static DialogBase* FromWindow(HWND window) noexcept;

private:
    std::atomic<HWND> window_{nullptr};
    CallbackFailure ownFailures_;
    CallbackFailure* failures_ = &ownFailures_;
};

// What a dialog procedure returns for a handled message: a few messages take
// their result as the return value, all others through DWLP_MSGRESULT.
bool ReturnsResultDirectly(UINT message) noexcept;

class ModalDialog : public DialogBase {
public:
    // Runs the template modally, owned by the window; gives the result passed
    // to End, or -1 when the dialog could not be made.
    INT_PTR RunModal(HWND owner, UINT templateId);
    // On the window's thread; other threads post it (window/PostedWork.h).
    void End(INT_PTR result) noexcept;

protected:
    void EndAfterFailure() noexcept override { End(-1); }

private:
    static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
};
