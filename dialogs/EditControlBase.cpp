/*
 * Carries text between a property and an edit window. UpdateFromProperty fills the window, and
 * DdxSave reads it back and publishes the value on the event bus; value_ holds the text last moved
 * either way.
 */
#include "dialogs/EditControlBase.h"

#include "dialogs/DialogServices.h"
#include "dialogs/PropertyPublishing.h"
#include "dialogs/TextStyleFont.h"
#include "session/MsiSession.h"
#include "window/WindowText.h"

void EditControlBase::GetStyles(DWORD& style, DWORD& exStyle)
{
    // The base class sets the styles first, so the read-only bit is added to its result.
    ControlBase::GetStyles(style, exStyle);
    if (GetExtAttributes() & EditExtAttribute::ReadOnly)
        style |= ES_READONLY;
}

void EditControlBase::Init()
{
    ControlBase::Init();
    SetTextStyleFont(GetHwnd(), services_.GetTextStyles(), text_.styleName);
    // The first number of the control's text is the length limit. It restrains typing only; text
    // set by the program may be longer.
    if (!text_.numbers.empty())
        ::SendMessageW(GetHwnd(), EM_LIMITTEXT, static_cast<WPARAM>(text_.numbers.front()), 0);
}

bool EditControlBase::UpdateFromProperty()
{
    value_ = services_.GetSession().GetProperty(GetPropertyName());
    // value_ already holds the new property value even if setting the window text fails.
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
    PublishPropertyValue(services_, GetPropertyName(), value_);
}
