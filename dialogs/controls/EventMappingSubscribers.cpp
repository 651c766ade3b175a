/*
 * Turns event messages into changes of one control: its text, visibility, enabled state or
 * progress, or a new value for its property. ProgressSubscriber alone keeps state between
 * messages: a reset fixes range and direction, and later reports and additions build on it. The
 * other subscribers handle each message by itself.
 */
#include "dialogs/controls/EventMappingSubscribers.h"

#include "dialogs/controls/DialogControl.h"
#include "session/events/EventBus.h"
#include "session/events/EventNameTable.h"
#include "session/msi/MsiSession.h"

#include <commctrl.h>

#include <cwchar>

bool TextSubscriber::OnEvent(const EventMessage& message)
{
    control_.SetText(message.text1);
    return true;
}

ProgressSubscriber::ProgressSubscriber(DialogControl& control) : control_(control)
{
    // The window handle is taken once here, so the control's window must exist before the
    // subscriber is made.
    taskbar_.Attach(control.GetHwnd());
}

bool ProgressSubscriber::OnEvent(const EventMessage& message)
{
    HWND bar = control_.GetHwnd();
    switch (message.id) {
    case EventId::QmResetProgress: {
        ::SendMessageW(bar, PBM_SETRANGE32, 0, message.value2);
        taskbar_.total = static_cast<std::uint64_t>(message.value2);
        backward_ = message.value3 == 1;
        // A backward bar starts full: with a total of 200, a report of 50 moves it from 200 to
        // 150, while a forward bar goes from 0 to 50.
        const int position = backward_ ? message.value2 : 0;
        ::SendMessageW(bar, PBM_SETPOS, position, 0);
        taskbar_.SetValue(position);
        taskbar_.Clear();
        started_ = true;
        break;
    }
    case EventId::QmProgressReport:
        if (started_) {
            // The bar itself holds the position. It clamps what it is given to its range, so the
            // next report counts from the clamped value.
            const int now = static_cast<int>(::SendMessageW(bar, PBM_GETPOS, 0, 0));
            const int position = backward_ ? now - message.value2 : now + message.value2;
            ::SendMessageW(bar, PBM_SETPOS, position, 0);
            taskbar_.SetValue(position);
        }
        break;
    case EventId::QmProgressAddition:
        if (started_) {
            PBRANGE range{};
            ::SendMessageW(bar, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
            // Additions raise the upper end and leave the position alone: 200 plus 50 gives a
            // range up to 250.
            const int upper = range.iHigh + message.value2;
            ::SendMessageW(bar, PBM_SETRANGE32, 0, upper);
            taskbar_.total = static_cast<std::uint64_t>(upper);
        }
        break;
    default:
        break;
    }
    return true;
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
    // Field 0 takes the template, fields 1 and 2 the minutes and seconds; a part that does not
    // apply stays null in the record.
    UniqueMsiHandle record(Msi().MsiCreateRecord(2));
    Msi().MsiRecordSetStringW(record.Get(), 0, session_.GetUIText(L"TimeRemaining").c_str());
    if (fields.hasMinutes)
        Msi().MsiRecordSetStringW(record.Get(), 1, std::to_wstring(fields.minutes).c_str());
    if (fields.hasSeconds)
        Msi().MsiRecordSetStringW(record.Get(), 2, std::to_wstring(fields.seconds).c_str());
    control_.SetText(session_.FormatRecord(record.Get()));
    return true;
}

bool PropertyValueSubscriber::OnEvent(const EventMessage& message)
{
    // Publishing the change instead of writing it to the session lets SetProperty listeners such
    // as ConditionListener react.
    bus_.Publish(EventMessage(EventId::SetProperty, control_.GetPropertyName(), message.text1));
    return true;
}
