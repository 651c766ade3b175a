/*
 * Turns control events into property changes and requests on the event bus. OnEvent dispatches by
 * id, and the property events, Remove and Reinstall all end in OnSetProperty, which writes to the
 * session and announces the change. Remove and Reinstall first publish one feature-state request
 * for each feature in their list.
 */
#include "session/ui/SessionEventHandler.h"

#include "core/Text.h"
#include "session/events/EventBus.h"
#include "session/events/EventNameTable.h"
#include "session/msi/MsiSession.h"

#include <vector>

namespace {

std::vector<std::wstring> FeatureList(MsiSession& session, const std::wstring& list)
{
    // "ALL" is recognised in any case, but only as the whole list; it is then replaced by the
    // names in the Feature table.
    if (CompareNoCase(list, L"ALL") != 0)
        return SplitString(list, L",");
    std::vector<RowValues> rows;
    RowCollector collector(rows);
    session.Query(L"Feature", {L"Feature"}, {}, {}, {}, collector);
    std::vector<std::wstring> features;
    for (const RowValues& row : rows)
        features.push_back(row[0]);
    return features;
}

}  // namespace

SessionEventHandler::SessionEventHandler(MsiSession& session, EventBus& bus) : session_(session), bus_(bus) {}

void SessionEventHandler::SubscribeAll(EventBus& bus)
{
    SubscribeToList(bus, *this, kSessionEventHandlerEvents);
}

void SessionEventHandler::UnsubscribeAll(EventBus& bus)
{
    UnsubscribeFromList(bus, *this, kSessionEventHandlerEvents);
}

bool SessionEventHandler::OnEvent(const EventMessage& message)
{
    switch (message.id) {
    case EventId::Remove:
    case EventId::Reinstall:
        return ApplyRemoveOrReinstall(message);
    case EventId::ReinstallMode:
        return OnSetProperty(L"REINSTALLMODE", message.text1);
    case EventId::SetTargetPath: {
        // The path is not set here: the request carries the event's text, with SetTargetPath in
        // value2 as the action to run.
        EventMessage request(EventId::QmSchPostAction, message.text1);
        request.value2 = EventId::SetTargetPath;
        return bus_.Publish(request);
    }
    case EventId::SetProperty:
        return OnSetProperty(message.text1, message.text2);
    default:
        return false;
    }
}

bool SessionEventHandler::OnSetProperty(const std::wstring& name, const std::wstring& value)
{
    if (name == L"QmRefreshDlg")
        return bus_.Publish(EventMessage(EventId::QmDdxLoadTop));
    if (name == L"QmRefreshCost") {
        bus_.Publish(EventMessage(EventId::QmPropertyChanged, L"QmRefreshCost"));
        // False although the request was published, unlike the refresh of the dialog, which
        // returns the bus's answer.
        return false;
    }
    // Read before the write, because the change message carries the old value.
    const std::wstring before = session_.GetProperty(name);
    const std::wstring formatted = session_.FormatString(value);
    // The formatted text is compared, not the raw one, so a value that expands to the current text
    // is neither written nor announced.
    if (formatted != before) {
        session_.SetProperty(name, formatted);
        bus_.Publish(EventMessage(EventId::QmPropertyChanged, name, before));
    }
    return true;
}

bool SessionEventHandler::ApplyRemoveOrReinstall(const EventMessage& message)
{
    const std::wstring& list = message.text1;
    if (list.empty())
        return false;
    const bool remove = message.id == EventId::Remove;
    for (const std::wstring& piece : FeatureList(session_, list)) {
        // Trimmed so that "A, B" names the features "A" and "B".
        EventMessage request(EventId::QmSetFeatureState, Trim(piece));
        request.value4 = INSTALLSTATE_ABSENT;
        if (!remove) {
            INSTALLSTATE installed = INSTALLSTATE_UNKNOWN, action = INSTALLSTATE_UNKNOWN;
            session_.GetFeatureState(request.text1, installed, action);
            // Reinstall requests the state the feature already has, so a feature installed to run
            // from source stays that way.
            request.value4 = installed;
        }
        bus_.Publish(request);
    }
    // The property gets the list as the event gave it, so "ALL" stays "ALL" here.
    return OnSetProperty(remove ? L"REMOVE" : L"REINSTALL", list);
}
