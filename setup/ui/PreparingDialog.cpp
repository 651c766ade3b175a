#include "setup/ui/PreparingDialog.h"

#include "core/CallbackGuard.h"
#include "core/ErrorReports.h"
#include "core/MessageWait.h"
#include "core/ResourceModule.h"
#include "resources/StringIds.h"
#include "window/DialogIcons.h"
#include "window/WindowCentring.h"

namespace {

constexpr UINT kEndPreparing = WM_USER + 1;
constexpr DWORD kHideWaitMs = 5000;

}  // namespace

PreparingDialog::~PreparingDialog()
{
    Hide();
}

void PreparingDialog::Show(HWND owner)
{
    if (shown_)
        return;
    owner_ = owner;
    ready_.Reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    readySignalled_ = false;
    if (!ready_)
        return;
    thread_.Reset(::CreateThread(nullptr, 0, ThreadProcedure, this, 0, nullptr));
    // Waiting on the thread as well covers a dialog that fails before it can signal.
    if (thread_)
        WaitServingSentMessages({ready_.Get(), thread_.Get()}, INFINITE);
    ready_.Reset();
    HWND window = Handle();
    // With no window shown_ stays false, so Hide does nothing and a later Show tries again.
    // Otherwise the brief topmost state raises the window above others without keeping it there.
    if (!window)
        return;
    ::SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    shown_ = true;
}

void PreparingDialog::Hide()
{
    if (!shown_)
        return;
    ::PostMessageW(Handle(), kEndPreparing, 0, 0);
    WaitServingSentMessages({thread_.Get()}, kHideWaitMs);
    shown_ = false;
}

void PreparingDialog::SetCaption(const std::wstring& caption)
{
    ::SetWindowTextW(Handle(), caption.c_str());
}

void PreparingDialog::SetText(unsigned stringId)
{
    ::SetDlgItemTextW(Handle(), IDC_PREPARING_TEXT, LoadStringResource(GetResourceModule(), stringId).c_str());
}

void PreparingDialog::SetText(const std::wstring& text)
{
    ::SetDlgItemTextW(Handle(), IDC_PREPARING_TEXT, text.c_str());
}

void PreparingDialog::SignalReady() noexcept
{
    if (!readySignalled_) {
        readySignalled_ = true;
        ::SetEvent(ready_.Get());
    }
}

DWORD WINAPI PreparingDialog::ThreadProcedure(void* parameter) noexcept
{
    auto* self = static_cast<PreparingDialog*>(parameter);
    DWORD result = GuardCallback(nullptr, DWORD{1}, [&] {
        return self->RunModal(self->owner_, IDD_PREPARING) == -1 ? DWORD{1} : DWORD{0};
    });
    // A window that never came up must not leave the shower waiting.
    self->SignalReady();
    return result;
}

std::optional<LRESULT> PreparingDialog::HandleMessage(UINT message, WPARAM, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        SetDialogIcons(Handle(), GetResourceModule(), IDI_SETUP);
        CentreWindow(Handle());
        SignalReady();
        return TRUE;
    // Posted by Hide, so that End runs on the dialog's own thread.
    case kEndPreparing:
        End(0);
        return 0;
    default:
        return std::nullopt;
    }
}
