#include "dialogs/controls/StaticControlBase.h"

#include <atomic>

int NextStaticControlId()
{
    static std::atomic<int> next{100};
    return next++;
}

HWND StaticControlBase::CreateStaticWindow(const std::wstring& text, DWORD style, DWORD exStyle, int left, int top,
                                           int width, int height)
{
    HWND window = CreateNativeWindow(L"STATIC", text, style, exStyle, left, top, width, height);
    if (window)
        ::SetWindowLongPtrW(window, GWLP_ID, NextStaticControlId());
    return window;
}
