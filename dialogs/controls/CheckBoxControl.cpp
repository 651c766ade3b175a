#include "dialogs/controls/CheckBoxControl.h"

#include "dialogs/controls/ControlEventClick.h"
#include "dialogs/controls/DialogServices.h"
#include "dialogs/records/ControlRecord.h"
#include "session/events/EventBus.h"
#include "session/events/EventNameTable.h"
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
    if (services_.IsBusy()) {
        ::SendMessageW(box, BM_SETCHECK, 1 - state, 0);
        return;
    }
    const std::wstring value = state == BST_CHECKED ? values_.value : std::wstring();
    services_.GetEventBus().Publish(EventMessage(EventId::SetProperty, GetPropertyName(), value));
    RunControlEvents(services_, GetRecord());
}
