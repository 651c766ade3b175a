/*
 * Creates a control's native window with the dialog as its parent and records it only once
 * subclassing has succeeded.
 */
#include "dialogs/controls/WindowControlBase.h"

#include "dialogs/controls/DialogServices.h"

HWND WindowControlBase::CreateNativeWindow(const wchar_t* className, const std::wstring& text, DWORD style,
                                           DWORD exStyle, int left, int top, int width, int height)
{
    GetStyles(style, exStyle);
    HWND dialog = services_.GetHwnd();
    HWND window = ::CreateWindowExW(exStyle, className, text.c_str(), style, left, top, width, height, dialog,
                                    nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (!window)
        return nullptr;
    ::SendMessageW(window, WM_SETFONT, ::SendMessageW(dialog, WM_GETFONT, 0, 0), TRUE);
    // A window that cannot be subclassed is destroyed here, so on failure native_ keeps its
    // earlier value and the caller gets null.
    if (!SubclassWindow(window)) {
        ::DestroyWindow(window);
        return nullptr;
    }
    native_ = window;
    return window;
}
