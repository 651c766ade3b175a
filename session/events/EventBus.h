#pragma once
// The synchronous publish/subscribe bus between the installation run and the
// installer dialogs. A publish calls every listener of the message's id on the
// publishing thread before it returns.
//
// Threads: one lock guards the listener map. A publish copies the id's list
// under the lock and calls the listeners outside it, so a listener may publish,
// subscribe and unsubscribe itself. An unsubscribe marks its entry dead and
// waits until deliveries to it on other threads have ended (answering messages
// sent to this thread's windows meanwhile): once it returns, no delivery
// reaches that listener for that id, and the listener may be destroyed.

#include "session/events/EventListener.h"

#include <windows.h>

#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

class EventBus {
public:
    EventBus();
    EventBus(const EventBus&) = delete;
    EventBus& operator=(const EventBus&) = delete;

    // A listener is held at most once per id; the bus never owns it.
    void Subscribe(int id, EventListener& listener);
    void Unsubscribe(int id, EventListener& listener);
    // Calls every listener of the id in subscription order; true when any
    // handled the message. A listener subscribed meanwhile waits for the next.
    bool Publish(const EventMessage& message);
    // "[NAME]" resolves to SetProperty with the text NAME; any other name
    // through the event name table, case-sensitive, leaving the text as it is.
    bool ResolveEventName(const std::wstring& name, int& id, std::wstring& text) const;
    // The ids a mapping of this id subscribes to instead; false when none.
    bool ExpandEventId(int id, std::vector<int>& ids) const;

private:
    struct Subscription;
    using SubscriptionList = std::vector<std::shared_ptr<Subscription>>;

    void LoadEventNames();
    bool BeginDelivery(Subscription& subscription);
    void EndDelivery(Subscription& subscription) noexcept;
    void WaitForOtherDeliveries(std::unique_lock<std::mutex>& guard, Subscription& subscription);

    std::unordered_map<std::wstring, int> names_;
    std::mutex lock_;
    std::unordered_map<int, SubscriptionList> listeners_;
};

// The property a "[NAME]" event sets: NAME; empty for any other event name.
std::wstring SetPropertyEventTarget(const std::wstring& name);

// For the SubscribeAll and UnsubscribeAll of a listener class with a fixed list.
void SubscribeToList(EventBus& bus, EventListener& listener, std::span<const int> ids);
void UnsubscribeFromList(EventBus& bus, EventListener& listener, std::span<const int> ids);
