#include "session/ui/ControlEventProcessor.h"

#include "session/events/EventBus.h"
#include "session/events/EventNameTable.h"
#include "session/msi/MsiSession.h"
#include "session/ui/DialogAttributes.h"
#include "session/ui/IgnoredEvents.h"

#include <optional>

namespace {

// Events that change the dialog: carried out after the click's other rows.
bool ChangesDialog(int id)
{
    return id == EventId::EndDialog || id == EventId::NewDialog || id == EventId::SpawnDialog;
}

// Events that end the list when they were not handled: a failed action or
// check, a wait dialog that ended before its condition came true.
bool EndsListWhenUnhandled(int id)
{
    return id == EventId::DoAction || id == EventId::SetTargetPath || id == EventId::CheckExistingTargetPath ||
           id == EventId::SpawnWaitDialog;
}

// A SpawnDialog may stand for the folder browser, which has no row: the
// dialog host decides on those.
bool NamesDialog(int id)
{
    return id == EventId::NewDialog || id == EventId::SpawnWaitDialog;
}

// The argument "{}" of a property event sets the property empty.
constexpr wchar_t kEmptyValue[] = L"{}";

}  // namespace

ControlEventProcessor::ControlEventProcessor(MsiSession& session, EventBus& bus) : session_(session), bus_(bus) {}

bool ControlEventProcessor::OnRow(const RowValues& row)
{
    const std::wstring& argument = row[3];
    int id = 0;
    std::wstring propertyName;
    if (!bus_.ResolveEventName(row[2], id, propertyName))
        id = 0;
    EventMessage message = id == EventId::SetProperty ? EventMessage(id, propertyName, argument)
                                                      : EventMessage(id, argument);
    rows_.push_back(ControlEventRow{row[0], row[1], row[4], std::move(message)});
    return true;
}

bool ControlEventProcessor::Run(const std::wstring& dialog, const std::wstring& control)
{
    rows_.clear();
    if (!session_.Query(L"ControlEvent", {L"Dialog_", L"Control_", L"Event", L"Argument", L"Condition"},
                        {L"Ordering"}, L"`Dialog_` = ? AND `Control_` = ?", {dialog, control}, *this))
        return false;
    PublishRows();
    return true;
}

// The argument is formatted when its row runs, so that it sees what the rows
// before it set. A property event's value is formatted once, by the
// session-event handler that sets it.
EventMessage ControlEventProcessor::Formatted(const EventMessage& message)
{
    EventMessage formatted = message;
    if (message.id == EventId::SetProperty) {
        if (message.text2 == kEmptyValue)
            formatted.text2.clear();
    } else {
        formatted.text1 = session_.FormatString(message.text1);
    }
    return formatted;
}

void ControlEventProcessor::PublishRows()
{
    std::optional<EventMessage> dialogChange;
    for (const ControlEventRow& row : rows_) {
        const int id = row.message.id;
        // A wait dialog's condition is what it waits for: it shows while the
        // condition is false, where its row stands.
        if (id == EventId::SpawnWaitDialog) {
            EventMessage wait = Formatted(row.message);
            wait.text2 = row.condition;
            if (NamesMissingDialog(wait))
                continue;
            if (!bus_.Publish(wait))
                return;
            continue;
        }
        if (!session_.EvaluateCondition(row.condition))
            continue;
        EventMessage message = Formatted(row.message);
        // An EndDialog without an argument ends nothing, nor replaces a change.
        if ((id == EventId::EndDialog && message.text1.empty()) || NamesMissingDialog(message))
            continue;
        if (ChangesDialog(id)) {
            dialogChange = std::move(message);
            continue;
        }
        const bool handled = bus_.Publish(message);
        if (EndsListWhenUnhandled(id) && !handled)
            return;
        if (id == EventId::DoAction)
            RefreshDialogAfterAction();
    }
    if (dialogChange)
        bus_.Publish(*dialogChange);
}

// Such a dialog would be an empty, untitled window that holds the one under it.
bool ControlEventProcessor::NamesMissingDialog(const EventMessage& message)
{
    if (!NamesDialog(message.id) || DialogExists(session_, message.text1))
        return false;
    ReportIgnoredEvent(message, L"the package has no such dialog");
    return true;
}

void ControlEventProcessor::RefreshDialogAfterAction()
{
    if (session_.GetProperty(L"QmRefreshDlg").empty())
        return;
    session_.SetProperty(L"QmRefreshDlg", L"");
    bus_.Publish(EventMessage(EventId::SetProperty, L"QmRefreshDlg", L"1"));
}
