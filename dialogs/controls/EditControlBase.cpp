/*
 * Carries a value between a property and an edit window. UpdateFromProperty copies the property
 * into value_ and the window; DdxSave goes the other way through PublishWindowText. Init applies
 * the font and length limit that came with the control's text.
 */
#include "dialogs/controls/EditControlBase.h"

#include "dialogs/controls/DialogServices.h"
#include "dialogs/controls/PropertyPublishing.h"
#include "dialogs/drawing/TextStyleFont.h"
#include "session/msi/MsiSession.h"
#include "window/WindowText.h"

void EditControlBase::GetStyles(DWORD& style, DWORD& exStyle)
{
    ControlBase::GetStyles(style, exStyle);
    if (GetExtAttributes() & EditExtAttribute::ReadOnly)
        style |= ES_READONLY;
}

void EditControlBase::Init()
{
    ControlBase::Init();
    SetTextStyleFont(GetHwnd(), services_.GetTextStyles(), text_.styleName);
    // A text starting with "{80}" stops typing at 80 characters; EM_LIMITTEXT does not shorten
    // text set by the program.
    if (!text_.numbers.empty())
        ::SendMessageW(GetHwnd(), EM_LIMITTEXT, static_cast<WPARAM>(text_.numbers.front()), 0);
}

bool EditControlBase::UpdateFromProperty()
{
    value_ = services_.GetSession().GetProperty(GetPropertyName());
    return ::SetWindowTextW(GetHwnd(), value_.c_str()) != FALSE;
}

bool EditControlBase::DdxSave()
{
    PublishWindowText();
    return true;
}

HWND EditControlBase::CreateEdit(DWORD style, int left, int top, int width, int height)
{
    return CreateNativeWindow(L"EDIT", L"", style, WS_EX_CLIENTEDGE, left, top, width, height);
}

void EditControlBase::PublishWindowText()
{
    value_ = ReadWindowText(GetHwnd());
    PublishUserText(services_, GetPropertyName(), value_);
}
