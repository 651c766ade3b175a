#include "dialogs/controls/EventMappingSubscribers.h"

#include "dialogs/controls/DialogControl.h"
#include "session/events/EventBus.h"
#include "session/events/EventNameTable.h"
#include "session/msi/MsiSession.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>

PacedText::PacedText(DialogControl& control)
    : control_(control), refresh_([this] { control_.SetText(text_.Get()); })
{
}

void PacedText::Set(std::wstring text)
{
    text_.Set(std::move(text));
    refresh_.Changed(control_.GetHwnd());
}

bool TextSubscriber::OnEvent(const EventMessage& message)
{
    text_.Set(message.text1);
    return true;
}

void ProgressState::Apply(const EventMessage& message)
{
    switch (message.id) {
    case EventId::QmResetProgress:
        started = true;
        backward = message.value3 == 1;
        range = std::max(message.value2, 0);
        position = backward ? range : 0;
        justReset = true;
        break;
    case EventId::QmProgressReport:
        if (started) {
            position = std::clamp(backward ? position - message.value2 : position + message.value2, 0, range);
            justReset = false;
        }
        break;
    case EventId::QmProgressAddition:
        if (started) {
            range = std::max(range + message.value2, 0);
            position = std::min(position, range);
        }
        break;
    default:
        break;
    }
}

ProgressSubscriber::ProgressSubscriber(DialogControl& control) : control_(control), refresh_([this] { Show(); })
{
    taskbar_.Attach(control.GetHwnd());
}

bool ProgressSubscriber::OnEvent(const EventMessage& message)
{
    switch (message.id) {
    case EventId::QmResetProgress:
    case EventId::QmProgressReport:
    case EventId::QmProgressAddition:
        state_.Update([&](ProgressState& state) { state.Apply(message); });
        refresh_.Changed(control_.GetHwnd());
        break;
    default:
        break;
    }
    return true;
}

// Only what changed reaches the bar: each move repaints it.
void ProgressSubscriber::Show()
{
    const ProgressState state = state_.Get();
    if (!state.started)
        return;
    HWND bar = control_.GetHwnd();
    if (!shown_ || shown_->range != state.range)
        ::SendMessageW(bar, PBM_SETRANGE32, 0, state.range);
    if (!shown_ || shown_->range != state.range || shown_->position != state.position)
        ::SendMessageW(bar, PBM_SETPOS, state.position, 0);
    taskbar_.total = static_cast<std::uint64_t>(state.range);
    if (state.justReset)
        taskbar_.Clear();
    else
        taskbar_.SetValue(state.position);
    shown_ = state;
}

bool VisibleSubscriber::OnEvent(const EventMessage& message)
{
    // Text other than exactly "True" hides the control.
    if (!control_.StaysHidden())
        ::ShowWindow(control_.GetHwnd(), message.text1 == L"True" ? SW_SHOW : SW_HIDE);
    return true;
}

bool EnabledSubscriber::OnEvent(const EventMessage& message)
{
    ::EnableWindow(control_.GetHwnd(), message.text1 == L"True" ? TRUE : FALSE);
    return true;
}

// 45 gives 45 seconds alone, 125 gives 2 minutes and 5 seconds, and 200 gives 3 minutes with the
// remaining 20 seconds left out.
TimeRemainingFields SplitTimeRemaining(unsigned seconds)
{
    TimeRemainingFields fields;
    if (seconds > 60) {
        fields.hasMinutes = true;
        fields.minutes = seconds / 60;
    }
    if (seconds < 180) {
        fields.hasSeconds = true;
        fields.seconds = seconds % 60;
    }
    return fields;
}

bool TimeRemainingSubscriber::OnEvent(const EventMessage& message)
{
    const auto seconds = static_cast<unsigned>(std::wcstol(message.text1.c_str(), nullptr, 10));
    const TimeRemainingFields fields = SplitTimeRemaining(seconds);
    UniqueMsiHandle record(Msi().MsiCreateRecord(2));
    Msi().MsiRecordSetStringW(record.Get(), 0, session_.GetUIText(L"TimeRemaining").c_str());
    if (fields.hasMinutes)
        Msi().MsiRecordSetStringW(record.Get(), 1, std::to_wstring(fields.minutes).c_str());
    if (fields.hasSeconds)
        Msi().MsiRecordSetStringW(record.Get(), 2, std::to_wstring(fields.seconds).c_str());
    text_.Set(session_.FormatRecord(record.Get()));
    return true;
}

bool PropertyValueSubscriber::OnEvent(const EventMessage& message)
{
    // Publishing the change instead of writing it to the session lets SetProperty listeners such
    // as ConditionListener react.
    bus_.Publish(EventMessage(EventId::SetProperty, control_.GetPropertyName(), message.text1));
    return true;
}
