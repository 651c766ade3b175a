#include "dialogs/controls/ControlBase.h"

#include "dialogs/controls/DialogServices.h"
#include "dialogs/records/ControlRecord.h"
#include "session/events/EventBus.h"
#include "session/msi/MsiSession.h"

namespace {

void SetBit(DWORD& bits, DWORD bit, bool set)
{
    bits = set ? (bits | bit) : (bits & ~bit);
}

}  // namespace

ControlBase::ControlBase(DialogServices& services) : services_(services), text_(services.GetSession(), *this) {}

ControlBase::~ControlBase()
{
    if (HWND window = GetHwnd())
        ::DestroyWindow(window);
}

void ControlBase::GetStyles(DWORD& style, DWORD& exStyle)
{
    const int attributes = GetAttributes();
    SetBit(style, WS_DISABLED, !(attributes & ControlAttribute::Enabled));
    SetBit(exStyle, WS_EX_RTLREADING, attributes & ControlAttribute::RtlReadingOrder);
    SetBit(exStyle, WS_EX_RIGHT, attributes & ControlAttribute::RightAligned);
    SetBit(exStyle, WS_EX_LEFTSCROLLBAR, attributes & ControlAttribute::LeftScroll);
    // A sunken control has the sunken edge in place of a flat frame.
    if (attributes & ControlAttribute::Sunken) {
        exStyle |= WS_EX_CLIENTEDGE;
        style &= ~WS_BORDER;
    }
}

void ControlBase::Init()
{
    ParseControlText(text_);
    value_ = services_.GetSession().GetProperty(GetPropertyName());
}

void ControlBase::Attach()
{
    ControlConditionEngine& conditions = ControlConditions();
    // The conditions are applied once for the present state before the listener takes over for
    // later property changes. With none loaded, no listener is subscribed.
    if (conditions.Loaded()) {
        conditions.ApplyControlConditions(*this);
        conditionBus_ = conditions.Bus();
        conditionBus_->Subscribe(EventId::SetProperty, conditionListener_);
    }
    SubscribeAll(services_.GetEventBus());
}

void ControlBase::Detach()
{
    // The stored pointer ensures that the listener leaves the same bus it joined. Clearing it
    // makes a second Detach skip this step.
    if (conditionBus_) {
        conditionBus_->Unsubscribe(EventId::SetProperty, conditionListener_);
        conditionBus_ = nullptr;
    }
    UnsubscribeAll(services_.GetEventBus());
}

bool ControlBase::PublishValue()
{
    // Sends value_ as the control last stored it, without reading the property again.
    services_.GetEventBus().Publish(EventMessage(EventId::SetProperty, GetPropertyName(), value_));
    return true;
}

void ControlBase::SetText(const std::wstring& text)
{
    ::SetWindowTextW(GetHwnd(), text.c_str());
}

int ControlBase::GetAttributes()
{
    return record_ ? record_->GetAttributes() : 0;
}

int ControlBase::GetExtAttributes()
{
    return record_ ? record_->GetExtAttributes() : 0;
}

std::wstring ControlBase::GetPropertyName()
{
    if (!record_)
        return {};
    // An indirect control's row names a property that holds the name of the real one: if the row
    // says DIRPROP and DIRPROP contains TARGETDIR, the result is TARGETDIR. It is looked up on
    // every call, so the result follows changes to the outer property.
    if (record_->GetAttributes() & ControlAttribute::Indirect)
        return services_.GetSession().GetProperty(record_->GetProperty());
    return record_->GetProperty();
}

std::wstring ControlBase::GetHelpText()
{
    return record_ ? services_.GetSession().FormatString(record_->GetHelp()) : std::wstring();
}

std::wstring ControlBase::GetTextColumn()
{
    return record_ ? record_->GetText() : std::wstring();
}

std::wstring ControlBase::GetDataColumn()
{
    return record_ ? record_->GetData() : std::wstring();
}

bool ControlBase::OnPropertyChanged(const std::wstring& property)
{
    // The name is compared first, so a change to another property does not touch the window.
    return property == GetPropertyName() && UpdateFromProperty();
}

bool ControlBase::OnEvent(const EventMessage& message)
{
    // For load, save and reset the message value carries the dialog's window handle, so other
    // dialogs' messages on the same bus are ignored. A property change is not tied to a dialog and
    // skips this test.
    const bool forThisDialog = message.value == reinterpret_cast<std::intptr_t>(services_.GetHwnd());
    switch (message.id) {
    case EventId::QmDdxLoad:
        return forThisDialog && DdxLoad();
    case EventId::QmDdxSave:
        return forThisDialog && DdxSave();
    case EventId::QmPropertyChanged:
        return OnPropertyChanged(message.text1);
    case EventId::QmDlgReset:
        return forThisDialog && PublishValue();
    default:
        return false;
    }
}

void ControlBase::SubscribeAll(EventBus& bus)
{
    SubscribeToList(bus, *this, kControlBaseEvents);
}

void ControlBase::UnsubscribeAll(EventBus& bus)
{
    UnsubscribeFromList(bus, *this, kControlBaseEvents);
}

std::optional<LRESULT> ControlBase::HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Themed lists and trees draw a flat frame for the client edge; the
    // system's own frame is the sunken edge the attribute asks for.
    if (message == WM_NCPAINT && (GetAttributes() & ControlAttribute::Sunken))
        return ::DefWindowProcW(GetHwnd(), message, wParam, lParam);
    return std::nullopt;
}

// The sender's place depends on the message: lParam itself for commands, scrolling and colour
// requests, or a field of the structure it points to. A menu command or a window's own scroll bar
// has a zero lParam and so gives null.
HWND NotifyingChild(UINT message, WPARAM, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return reinterpret_cast<HWND>(lParam);
    case WM_NOTIFY:
        return lParam ? reinterpret_cast<const NMHDR*>(lParam)->hwndFrom : nullptr;
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // For a menu item hwndItem holds a menu handle, not a window, so it must not be returned.
        return item && item->CtlType != ODT_MENU ? item->hwndItem : nullptr;
    }
    default:
        return nullptr;
    }
}
