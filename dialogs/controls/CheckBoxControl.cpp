/*
 * Keeps a check box and its property in step. Init settles which value a tick stands for,
 * UpdateFromProperty turns the property into a check mark, and OnClick publishes the value for the
 * new mark before it runs the control's events. Init must come before the first click, since it
 * fills checkedValue_.
 */
#include "dialogs/controls/CheckBoxControl.h"

#include "dialogs/controls/ControlEventClick.h"
#include "dialogs/controls/DialogServices.h"
#include "dialogs/controls/PropertyPublishing.h"
#include "dialogs/records/ControlRecord.h"
#include "session/msi/MsiSession.h"

void CheckBoxValueSource::Load(const std::wstring& name)
{
    session_.Query(L"CheckBox", {L"Property", L"Value"}, {}, L"`Property` = ?", {name}, *this);
}

bool CheckBoxValueSource::OnRow(const RowValues& row)
{
    property = row[0];
    value = row[1];
    return true;
}

CheckBoxControl::CheckBoxControl(DialogServices& services)
    : ButtonControlBase(services), values_(services.GetSession())
{
}

void CheckBoxControl::Init()
{
    ButtonControlBase::Init();
    if (const ControlRecord* record = GetRecord())
        values_.Load(record->GetProperty());
    // Only OnRow fills `property`, so an empty one means that no row was found.
    if (!values_.property.empty())
        checkedValue_ = values_.value;
    else
        checkedValue_ = value_.empty() ? L"1" : EscapeForFormatting(value_);
    LoadNamedImage();
}

bool CheckBoxControl::UpdateFromProperty()
{
    const bool checked = !services_.GetSession().GetProperty(GetPropertyName()).empty();
    ::SendMessageW(GetHwnd(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    return true;
}

void CheckBoxControl::OnClick()
{
    HWND box = GetHwnd();
    const LRESULT state = ::SendMessageW(box, BM_GETCHECK, 0, 0);
    // An automatic check box has already toggled when the click arrives, so while the dialog is
    // busy the mark is put back: 1 becomes 0 and 0 becomes 1.
    if (services_.IsBusy()) {
        ::SendMessageW(box, BM_SETCHECK, 1 - state, 0);
        return;
    }
    const std::wstring value = state == BST_CHECKED ? checkedValue_ : std::wstring();
    PublishPropertyValue(services_, GetPropertyName(), value);
    RunControlEvents(services_, GetRecord());
}
