#include "dialogs/controls/RadioButtonGroupControl.h"

#include "dialogs/controls/DialogServices.h"
#include "dialogs/records/DisplayAttributes.h"
#include "session/events/EventBus.h"
#include "session/events/EventNameTable.h"
#include "session/msi/MsiSession.h"

void RadioButtonItemSource::Load(const ControlRecord& group)
{
    records_.clear();
    for (RadioButtonRow& row : LoadRadioButtonRows(session_, group.GetProperty()))
        records_.push_back(std::make_unique<RadioButtonRecord>(std::move(row), group));
}

RadioButtonGroupControl::RadioButtonGroupControl(DialogServices& services)
    : ButtonControlBase(services), items_(services.GetSession())
{
}

HWND RadioButtonGroupControl::Create(int left, int top, int width, int height)
{
    // Disabled until its attributes enable it.
    DWORD style = WS_CHILD | WS_DISABLED | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_GROUP;
    style |= (GetAttributes() & ControlAttribute::HasBorder) ? BS_GROUPBOX : BS_OWNERDRAW;
    return CreateButtonWindow(style, WS_EX_TRANSPARENT, left, top, width, height);
}

void RadioButtonGroupControl::Init()
{
    ButtonControlBase::Init();
    if (const ControlRecord* record = GetRecord())
        items_.Load(*record);
}

bool RadioButtonGroupControl::UpdateFromProperty()
{
    const std::wstring value = services_.GetSession().GetProperty(GetPropertyName());
    const auto& records = items_.Records();
    // A child the dialog could not make leaves its record without a button.
    // Only the buttons that change are set: each one set is drawn again.
    for (std::size_t i = 0; i < records.size() && i < children_.size(); ++i) {
        HWND button = children_[i]->GetHwnd();
        const WPARAM check = records[i]->row.value == value ? BST_CHECKED : BST_UNCHECKED;
        if (static_cast<WPARAM>(::SendMessageW(button, BM_GETCHECK, 0, 0)) != check)
            ::SendMessageW(button, BM_SETCHECK, check, 0);
    }
    return true;
}

bool RadioButtonGroupControl::StaysHidden()
{
    return !(GetAttributes() & ControlAttribute::HasBorder);
}

void RadioButtonGroupControl::GetChildRecords(std::vector<const ControlRecord*>& children)
{
    children.clear();
    for (const auto& record : items_.Records())
        children.push_back(record.get());
}

int RadioButtonGroupControl::OnChildClicked(DialogControl& child, int notification)
{
    if (notification & 0xFFFF)
        return 0;
    if (services_.IsBusy()) {
        UpdateFromProperty();
        return 0;
    }
    const ControlRecord* clicked = child.GetRecord();
    for (const auto& record : items_.Records()) {
        if (record.get() == clicked) {
            services_.GetEventBus().Publish(EventMessage(EventId::SetProperty, GetPropertyName(), record->row.value));
            break;
        }
    }
    return 0;
}
