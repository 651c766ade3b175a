/*
 * Builds a link in two steps: CreateLinkWindow makes a static window and attaches link_ to it,
 * then Init gives link_ its font and colours.
 */
#include "dialogs/controls/LinkControlBase.h"

#include "dialogs/controls/DialogServices.h"
#include "dialogs/drawing/TextStyleCache.h"

namespace {

constexpr COLORREF kLinkColour = RGB(0, 0, 255);

}  // namespace

HWND LinkControlBase::CreateLinkWindow(DWORD style, int left, int top, int width, int height)
{
    HWND window = CreateNativeWindow(L"STATIC", L"", style, 0, left, top, width, height);
    // Without the attached link the window would be useless, so the caller gets null.
    if (window && !link_.Attach(window)) {
        ::DestroyWindow(window);
        return nullptr;
    }
    return window;
}

void LinkControlBase::Init()
{
    WindowControlBase::Init();
    if (!text_.styleName.empty())
        link_.SetFont(services_.GetTextStyles().GetFont(text_.styleName));
    link_.SetColours(kLinkColour, kLinkColour);
}
