#include "session/ui/ControlEventProcessor.h"

#include "session/events/EventBus.h"
#include "session/events/EventNameTable.h"
#include "session/msi/MsiSession.h"

namespace {

// Events that end the list once published: a replaced or spawned dialog.
bool EndsListWhenPublished(int id)
{
    return id == EventId::NewDialog || id == EventId::SpawnDialog;
}

// Events that end the list when they were not handled: a failed action or check.
bool EndsListWhenUnhandled(int id)
{
    return id == EventId::DoAction || id == EventId::SetTargetPath || id == EventId::SpawnWaitDialog ||
           id == EventId::CheckExistingTargetPath;
}

}  // namespace

ControlEventProcessor::ControlEventProcessor(MsiSession& session, EventBus& bus) : session_(session), bus_(bus) {}

bool ControlEventProcessor::OnRow(const RowValues& row)
{
    const std::wstring& argument = row[3];
    int id = 0;
    std::wstring propertyName;
    if (!bus_.ResolveEventName(row[2], id, propertyName))
        id = 0;
    // The argument stays as the package has it; a SetProperty value is
    // formatted by the session-event handler.
    EventMessage message = id == EventId::SetProperty ? EventMessage(id, propertyName, argument)
                                                      : EventMessage(id, argument);
    rows_.push_back(ControlEventRow{row[0], row[1], row[4], std::move(message)});
    return true;
}

bool ControlEventProcessor::Run(const std::wstring& dialog, const std::wstring& control)
{
    rows_.clear();
    deferredEndDialog_.clear();
    if (!session_.Query(L"ControlEvent", {L"Dialog_", L"Control_", L"Event", L"Argument", L"Condition"},
                        {L"Ordering"}, L"`Dialog_` = ? AND `Control_` = ?", {dialog, control}, *this))
        return false;
    PublishRows();
    return true;
}

void ControlEventProcessor::PublishRows()
{
    for (const ControlEventRow& row : rows_) {
        if (!session_.EvaluateCondition(row.condition))
            continue;
        const int id = row.message.id;
        if (id == EventId::EndDialog) {
            deferredEndDialog_ = row.message.text1;
            continue;
        }
        const bool handled = bus_.Publish(row.message);
        if (EndsListWhenPublished(id) || (EndsListWhenUnhandled(id) && !handled))
            return;
        if (id == EventId::DoAction)
            RefreshDialogAfterAction();
    }
    if (!deferredEndDialog_.empty())
        bus_.Publish(EventMessage(EventId::EndDialog, deferredEndDialog_));
}

void ControlEventProcessor::RefreshDialogAfterAction()
{
    if (session_.GetProperty(L"QmRefreshDlg").empty())
        return;
    session_.SetProperty(L"QmRefreshDlg", L"");
    bus_.Publish(EventMessage(EventId::SetProperty, L"QmRefreshDlg", L"1"));
}
