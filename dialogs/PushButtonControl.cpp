/*
 * Prepares a push button with its image and elevation shield, and turns a click into the control
 * events of its record.
 */
#include "dialogs/PushButtonControl.h"

#include "dialogs/ControlEventClick.h"
#include "dialogs/DialogServices.h"
#include "dialogs/ElevationShield.h"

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

// Tells the dialog which button Enter presses, adds the default style to the button's existing
// bits and moves the focus there; the style is a parameter so that other button kinds can pass
// their own.
void MakeDefaultButton(HWND dialog, HWND button, DWORD defaultStyle)
{
    ::SendMessageW(dialog, DM_SETDEFID, static_cast<WPARAM>(::GetDlgCtrlID(button)), 0);
    ::SetWindowLongW(button, GWL_STYLE, ::GetWindowLongW(button, GWL_STYLE) | static_cast<LONG>(defaultStyle));
    ::SetFocus(button);
}
