#pragma once
// The private messages through which the dialog host drives a dialog window.

#include <windows.h>

#include <string>

namespace DialogWindowMessage {
// Sent; wParam: const std::wstring* naming the dialog. Result 1.
constexpr UINT ShowDialog = WM_USER + 500;
// Posted; wParam: const std::wstring* naming the dialog, read before the
// child window runs.
constexpr UINT SpawnDialog = WM_USER + 501;
constexpr UINT CloseDialog = WM_USER + 502;
// wParam: enable (non-zero) or disable.
constexpr UINT EnableCancel = WM_USER + 503;
constexpr UINT AfterShow = WM_USER + 504;
// Sent; lParam: const MessageBoxRequest*. Result: the button chosen.
constexpr UINT ShowMessageBox = WM_USER + 505;
}  // namespace DialogWindowMessage

struct MessageBoxRequest {
    std::wstring text;
    std::wstring caption;
    UINT flags = 0;
};
