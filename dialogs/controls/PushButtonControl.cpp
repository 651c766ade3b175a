#include "dialogs/controls/PushButtonControl.h"

#include "dialogs/controls/ControlEventClick.h"
#include "dialogs/controls/DialogServices.h"
#include "dialogs/drawing/ElevationShield.h"

void PushButtonControl::Init()
{
    ButtonControlBase::Init();
    LoadNamedImage();
    ShowElevationShieldIfNeeded(services_.GetEventBus(), GetHwnd(), GetAttributes());
}

void PushButtonControl::MakeDefault()
{
    MakeDefaultButton(services_.GetHwnd(), GetHwnd(), BS_DEFPUSHBUTTON);
}

void PushButtonControl::OnClick()
{
    RunControlEvents(services_, GetRecord());
}

void MakeDefaultButton(HWND dialog, HWND button, DWORD defaultStyle)
{
    ::SendMessageW(dialog, DM_SETDEFID, static_cast<WPARAM>(::GetDlgCtrlID(button)), 0);
    ::SetWindowLongW(button, GWL_STYLE, ::GetWindowLongW(button, GWL_STYLE) | static_cast<LONG>(defaultStyle));
}
