#include "setup/ui/Messages.h"

#include "core/ErrorReports.h"
#include "core/ResourceModule.h"
#include "core/TextFormat.h"
#include "resources/StringIds.h"
#include "setup/system/DiskSpace.h"
#include "window/PostedWork.h"

#include <mutex>

std::atomic<bool> UiEnabled{true};

namespace {

// Workers show boxes too.
std::mutex captionLock;
std::wstring messageCaption;

}  // namespace

void SetMessageCaption(const std::wstring& caption)
{
    std::lock_guard lock(captionLock);
    messageCaption = caption;
}

std::wstring MessageCaption()
{
    std::lock_guard lock(captionLock);
    return messageCaption;
}

int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT style)
{
    HWND foreground = nullptr;
    if (!owner) {
        HWND candidate = ::GetForegroundWindow();
        DWORD process = 0;
        if (candidate)
            ::GetWindowThreadProcessId(candidate, &process);
        // Another program's window must not be disabled by our box.
        if (process == ::GetCurrentProcessId())
            owner = foreground = candidate;
        else
            style |= MB_SETFOREGROUND;
    }
    const std::wstring shown = caption.empty() ? MessageCaption() : caption;
    int button = ::MessageBoxW(owner, text.c_str(), shown.c_str(), style);
    if (foreground)
        ::SetForegroundWindow(foreground);
    return button;
}

int ShowMessageBoxOnOwnerThread(HWND owner, const std::wstring& text, const std::wstring& caption, UINT style)
{
    if (!owner)
        return ShowMessageBox(nullptr, text, caption, style);
    // Copies: the worker stops waiting once the window is gone.
    auto show = [owner, text, caption, style] { return ShowMessageBox(owner, text, caption, style); };
    // 0 is no button's id, so callers can tell a box that gave no answer from a pressed button.
    return RunOnWindowThread(owner, show).value_or(0);
}

void ShowErrorTextOwnedBy(HWND owner, const std::wstring& text)
{
    if (!UiEnabled) {
        ::OutputDebugStringW(text.c_str());
        return;
    }
    ShowMessageBoxOnOwnerThread(owner, text, L"", MB_ICONERROR);
}

void ShowErrorText(const std::wstring& text, bool topmost)
{
    if (!UiEnabled) {
        ::OutputDebugStringW(text.c_str());
        return;
    }
    // The active window is that of the calling thread. When there is none, ShowMessageBox tries
    // the foreground window.
    ShowMessageBox(::GetActiveWindow(), text, L"", MB_ICONERROR | (topmost ? MB_TOPMOST : 0));
}

void ShowErrorById(unsigned stringId, bool topmost)
{
    ShowErrorText(LoadStringResource(GetResourceModule(), stringId), topmost);
}

unsigned SetupErrorMessageId(int resultCode) noexcept
{
    switch (resultCode) {
    case 0:
    case 10:
        return 0;
    case 2:
        return IDS_READ_ERROR;
    case 5:
        return IDS_ARCHIVE_CORRUPTED;
    case 6:
        return IDS_ARCHIVE_UNSUPPORTED_VERSION;
    case 7:
        return IDS_INSTALLER_NOT_STARTED;
    case 17:
        return IDS_PATH_TOO_LONG;
    default:
        return IDS_EXTRACTION_ERROR;
    }
}

void ReportSetupError(int resultCode)
{
    if (unsigned id = SetupErrorMessageId(resultCode))
        ShowErrorById(id, false);
}

bool AskForDiskSpace(const std::wstring& folder, std::uint64_t bytes)
{
    // Without a user to ask, the answer is the same as Cancel.
    if (!UiEnabled)
        return false;
    // The box comes before any measurement, so this is for callers that already know space is
    // short. Each Retry measures again, and only enough space or another button than Retry ends
    // the loop.
    for (;;) {
        const std::wstring text = FormatTextById(IDS_NOT_ENOUGH_SPACE, {folder});
        if (ShowMessageBox(::GetActiveWindow(), text, L"", MB_RETRYCANCEL | MB_ICONERROR) != IDRETRY)
            return false;
        if (HasEnoughDiskSpace(folder, bytes))
            return true;
    }
}
