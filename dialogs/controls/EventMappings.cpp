/*
 * Connects controls to bus events as the EventMapping rows direct. Load fills a map by dialog and
 * control through OnRow. SubscribeControlEvents looks up a control's rows, resolves each event
 * name to ids, creates the subscriber for the attribute and gives both to the caller's
 * EventSubscriptionList, which owns the subscribers from then on. Subscribing needs a successful
 * Load, since the engine has no session or bus before it.
 */
#include "dialogs/controls/EventMappings.h"

#include "dialogs/controls/DialogControl.h"
#include "dialogs/records/ControlRecord.h"
#include "session/events/EventBus.h"
#include "session/msi/MsiSession.h"

namespace {

// Loading and lookup share this key; if the two differed, a control's rows would not be found.
std::wstring ControlKey(const std::wstring& dialog, const std::wstring& control)
{
    return dialog + L"#" + control;
}

// For an attribute the program does not drive: the event counts as handled.
class IgnoringSubscriber final : public EventMappingSubscriber {
public:
    bool OnEvent(const EventMessage&) override { return true; }
};

}  // namespace

void EventSubscriptionList::Add(EventBus& bus, const std::vector<int>& ids,
                                std::unique_ptr<EventMappingSubscriber> subscriber)
{
    // Release uses this one bus for all pairs, so every Add to a list must pass the same bus.
    bus_ = &bus;
    for (int id : ids) {
        bus.Subscribe(id, *subscriber);
        pairs_.emplace_back(id, subscriber.get());
    }
    // Moving the unique_ptr leaves the subscriber at its address, so the pointers in pairs_ stay
    // good.
    subscribers_.push_back(std::move(subscriber));
}

void EventSubscriptionList::Release()
{
    // Unsubscribing comes before destruction, or the bus could call a destroyed subscriber. A
    // second Release, such as the destructor's, finds no pairs and does not touch bus_, which is
    // null in a list never added to.
    for (const auto& [id, subscriber] : pairs_)
        bus_->Unsubscribe(id, *subscriber);
    pairs_.clear();
    subscribers_.clear();
}

bool EventMappingEngine::Load(MsiSession& session, EventBus& bus)
{
    Clear();
    session_ = &session;
    bus_ = &bus;
    const bool read =
        session.Query(L"EventMapping", {L"Dialog_", L"Control_", L"Event", L"Attribute"}, {}, {}, {}, *this);
    // Set last, so a true flag means the whole table was read; rows from a failed query are not
    // used.
    loaded_ = read;
    return read;
}

void EventMappingEngine::Clear()
{
    loaded_ = false;
    rows_.clear();
    session_ = nullptr;
    bus_ = nullptr;
}

bool EventMappingEngine::OnRow(const RowValues& row)
{
    rows_[ControlKey(row[0], row[1])].push_back(EventMappingRow{row[2], row[3]});
    return true;
}

std::unique_ptr<EventMappingSubscriber> EventMappingEngine::CreateEventSubscriber(const std::wstring& attribute,
                                                                                  DialogControl& control)
{
    if (attribute == L"Text")
        return std::make_unique<TextSubscriber>(control);
    if (attribute == L"Progress")
        return std::make_unique<ProgressSubscriber>(control);
    if (attribute == L"Visible")
        return std::make_unique<VisibleSubscriber>(control);
    if (attribute == L"Enabled")
        return std::make_unique<EnabledSubscriber>(control);
    // This subscriber and the PropertyValue one dereference the engine's pointers, so they can be
    // created only between Load and Clear.
    if (attribute == L"TimeRemaining")
        return std::make_unique<TimeRemainingSubscriber>(*session_, control);
    if (attribute == L"PropertyValue")
        return std::make_unique<PropertyValueSubscriber>(*bus_, control);
    return std::make_unique<IgnoringSubscriber>();
}

bool EventMappingEngine::HasControlRows(const ControlRecord& record) const
{
    return loaded_ && rows_.count(ControlKey(record.GetDialog(), record.GetName())) > 0;
}

bool EventMappingEngine::SubscribeControlEvents(DialogControl& control, EventSubscriptionList& list)
{
    const ControlRecord* record = control.GetRecord();
    if (!loaded_ || !record)
        return false;
    auto found = rows_.find(ControlKey(record->GetDialog(), record->GetName()));
    if (found == rows_.end())
        return false;
    for (const EventMappingRow& row : found->second) {
        // An unknown event stays 0, the id of control events of unknown names.
        int id = 0;
        std::wstring property;
        // A failed lookup resets the id, whatever was written to it. The property output is not
        // used here.
        if (!bus_->ResolveEventName(row.event, id, property))
            id = 0;
        std::vector<int> ids;
        // An event that stands for several ids gets one subscriber registered for each of them;
        // otherwise the id is used alone.
        if (!bus_->ExpandEventId(id, ids))
            ids = {id};
        list.Add(*bus_, ids, CreateEventSubscriber(row.attribute, control));
    }
    return true;
}

EventMappingEngine& EventMappings()
{
    static EventMappingEngine engine;
    return engine;
}
