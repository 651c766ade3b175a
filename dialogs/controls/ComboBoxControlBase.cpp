/*
 * Creates the combo window, gives it the text style's font and recognises its own selection
 * changes.
 */
#include "dialogs/controls/ComboBoxControlBase.h"

#include "dialogs/controls/DialogServices.h"
#include "dialogs/controls/ReflectedMessages.h"
#include "dialogs/drawing/TextStyleFont.h"

void ComboBoxControlBase::Init()
{
    // Has to come first: it parses the text, which yields the style name used next.
    ControlBase::Init();
    SetTextStyleFont(GetHwnd(), services_.GetTextStyles(), text_.styleName);
}

HWND ComboBoxControlBase::CreateCombo(const wchar_t* caption, DWORD style, int left, int top, int width, int height)
{
    return CreateNativeWindow(L"COMBOBOX", caption, style, 0, left, top, width, height);
}

bool ComboBoxControlBase::IsOwnSelectionChange(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The window handle is compared too, so a notification from a child window with the same code
    // is not taken for this control's.
    return message == kReflectedCommand && HIWORD(wParam) == CBN_SELCHANGE &&
           reinterpret_cast<HWND>(lParam) == GetHwnd();
}
