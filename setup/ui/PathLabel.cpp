/*
 * Subclasses a static control and feeds the mouse messages it receives to a tooltip window made in
 * Attach. SetText changes the label and the stored text, not the tooltip itself, and the tooltip
 * is destroyed along with the label.
 */
#include "setup/ui/PathLabel.h"

#include <commctrl.h>

// A static control gets mouse messages only with SS_NOTIFY; without it there would be nothing to
// relay to the tooltip.
bool PathLabel::Attach(HWND label)
{
    if (!WindowSubclass::Attach(label))
        return false;
    ::SetWindowLongPtrW(label, GWL_STYLE, ::GetWindowLongPtrW(label, GWL_STYLE) | SS_NOTIFY);
    HWND parent = ::GetParent(label);
    tooltip_ = ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, parent, nullptr, nullptr, nullptr);
    ::SendMessageW(tooltip_, TTM_ACTIVATE, TRUE, 0);
    TOOLINFOW tool{};
    // The V2 size leaves out the structure's last field, which older common controls do not
    // accept.
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = parent;
    tool.uId = reinterpret_cast<UINT_PTR>(label);
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    ::SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    return true;
}

void PathLabel::SetText(const std::wstring& text, bool keep)
{
    ::SetWindowTextW(Handle(), text.c_str());
    fullText_ = keep ? text : std::wstring();
}

std::optional<LRESULT> PathLabel::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSEWHEEL && tooltip_) {
        MSG relayed{Handle(), message, wParam, lParam, static_cast<DWORD>(::GetMessageTime()), {}};
        const DWORD position = ::GetMessagePos();
        // The position packs two signed 16-bit screen coordinates, negative on a monitor left of
        // or above the primary one.
        relayed.pt = {static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
        ::SendMessageW(tooltip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
    } else if (message == WM_DESTROY && tooltip_) {
        ::DestroyWindow(tooltip_);
        tooltip_ = nullptr;
    }
    return std::nullopt;
}
