#pragma once
// The "Preparing..." window that covers the waits of the main sequence. Each
// showing runs the dialog modally on a thread of its own; the caller changes
// its caption and text from outside and ends it by a posted message.

#include "core/Handle.h"
#include "window/Dialog.h"

#include <string>

class PreparingDialog : public ModalDialog {
public:
    PreparingDialog() = default;
    ~PreparingDialog() override;

    // Nothing when already shown; otherwise returns once the window is up, or
    // once its thread has ended without one.
    void Show(HWND owner);
    // Ends the window and waits at most 5 s for its thread.
    void Hide();
    bool IsShown() const noexcept { return shown_; }

    void SetCaption(const std::wstring& caption);
    void SetText(unsigned stringId);
    void SetText(const std::wstring& text);

protected:
    std::optional<LRESULT> HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static DWORD WINAPI ThreadProcedure(void* self) noexcept;
    // On the dialog's thread, at most once per showing: a handle the shower
    // has closed is never signalled.
    void SignalReady() noexcept;

    bool shown_ = false;
    HWND owner_ = nullptr;
    UniqueKernelHandle thread_;
    UniqueKernelHandle ready_;
    bool readySignalled_ = false;
};
