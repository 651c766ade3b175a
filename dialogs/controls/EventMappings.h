#pragma once
// The package's `EventMapping` rows: read once before the UI thread starts;
// a control that asks for them gets one subscriber per row, subscribed on the
// bus for the ids of the row's event, until it lets them go.
//
// Threads: loading runs on the installation thread before the UI thread
// starts; subscribing and unsubscribing run on the UI thread, while the
// subscribers are called on whichever thread publishes.

#include "dialogs/controls/EventMappingSubscribers.h"
#include "session/msi/RowCollector.h"

#include <atomic>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class ControlRecord;
class DialogControl;

struct EventMappingRow {
    std::wstring event;
    std::wstring attribute;
};

// A control's subscribers with the ids each is subscribed for; one subscriber
// may stand in several pairs. Let go, they are unsubscribed and destroyed.
class EventSubscriptionList {
public:
    EventSubscriptionList() = default;
    ~EventSubscriptionList() { Release(); }
    EventSubscriptionList(const EventSubscriptionList&) = delete;
    EventSubscriptionList& operator=(const EventSubscriptionList&) = delete;

    // Subscribes the subscriber for each id and keeps it.
    void Add(EventBus& bus, const std::vector<int>& ids, std::unique_ptr<EventMappingSubscriber> subscriber);
    // Unsubscribes every pair, then destroys each subscriber once.
    void Release();

    const std::vector<std::pair<int, EventMappingSubscriber*>>& Pairs() const { return pairs_; }
    std::size_t SubscriberCount() const { return subscribers_.size(); }

private:
    EventBus* bus_ = nullptr;
    std::vector<std::pair<int, EventMappingSubscriber*>> pairs_;
    std::vector<std::unique_ptr<EventMappingSubscriber>> subscribers_;
};

class EventMappingEngine final : public TableRowSink {
public:
    // Forgets the rows, the session and the bus; then reads the table. True
    // when the query succeeded.
    bool Load(MsiSession& session, EventBus& bus);
    void Clear();
    bool Loaded() const { return loaded_; }

    // Whether the package has rows for the control of the record.
    bool HasControlRows(const ControlRecord& record) const;
    // False when nothing was loaded or the control has no rows.
    bool SubscribeControlEvents(DialogControl& control, EventSubscriptionList& list);
    void UnsubscribeControlEvents(EventSubscriptionList& list) { list.Release(); }
    // By the exact attribute name; any other name gives a subscriber that
    // only answers true.
    std::unique_ptr<EventMappingSubscriber> CreateEventSubscriber(const std::wstring& attribute,
                                                                  DialogControl& control);

    // The columns Dialog_, Control_, Event, Attribute.
    bool OnRow(const RowValues& row) override;

private:
    MsiSession* session_ = nullptr;
    EventBus* bus_ = nullptr;
    std::unordered_map<std::wstring, std::vector<EventMappingRow>> rows_;
    std::atomic<bool> loaded_{false};
};

// The process's one engine.
EventMappingEngine& EventMappings();
