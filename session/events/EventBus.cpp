#include "session/events/EventBus.h"

#include "core/Handle.h"
#include "core/MessageWait.h"
#include "session/events/EventNameTable.h"

#include <algorithm>

// Held by shared_ptr, because a publish may still have the entry in its copied list after an
// unsubscribe has removed it from the map. Its changing fields are guarded by the bus's lock.
struct EventBus::Subscription {
    explicit Subscription(EventListener& listener) : listener(listener) {}

    EventListener& listener;
    // Set once and never cleared; subscribing the same listener again makes a new entry.
    bool dead = false;
    // One entry per delivery under way, by the delivering thread.
    std::vector<DWORD> deliveringThreads;
    // Events of the unsubscribes that wait for those deliveries to end.
    std::vector<HANDLE> waiters;
};

namespace {

// Ends the delivery it was made for however the listener returns.
template <class End>
class DeliveryScope {
public:
    explicit DeliveryScope(End end) : end_(end) {}
    // A copy would end the same delivery twice.
    DeliveryScope(const DeliveryScope&) = delete;
    DeliveryScope& operator=(const DeliveryScope&) = delete;
    ~DeliveryScope() { end_(); }

private:
    End end_;
};

}  // namespace

EventBus::EventBus()
{
    LoadEventNames();
}

void EventBus::LoadEventNames()
{
    for (const EventName& row : EventNameTable())
        names_.emplace(row.name, row.id);
}

void EventBus::Subscribe(int id, EventListener& listener)
{
    std::lock_guard guard(lock_);
    SubscriptionList& list = listeners_[id];
    // Listeners are compared by address, so two objects of one class count as different listeners.
    bool present = std::any_of(list.begin(), list.end(), [&](const auto& entry) { return &entry->listener == &listener; });
    if (!present)
        list.push_back(std::make_shared<Subscription>(listener));
}

void EventBus::Unsubscribe(int id, EventListener& listener)
{
    std::unique_lock guard(lock_);
    auto found = listeners_.find(id);
    if (found == listeners_.end())
        return;
    SubscriptionList& list = found->second;
    auto entry = std::find_if(list.begin(), list.end(), [&](const auto& e) { return &e->listener == &listener; });
    if (entry == list.end())
        return;
    // Keeps the entry alive past the erase, for the flag and the wait below.
    std::shared_ptr<Subscription> subscription = *entry;
    list.erase(entry);
    if (list.empty())
        listeners_.erase(found);
    // Set under the same lock that BeginDelivery takes, so after this point no new delivery can
    // start and the wait only has to outlast those already begun.
    subscription->dead = true;
    WaitForOtherDeliveries(guard, *subscription);
}

bool EventBus::Publish(const EventMessage& message)
{
    SubscriptionList targets;
    {
        std::lock_guard guard(lock_);
        auto found = listeners_.find(message.id);
        if (found == listeners_.end())
            return false;
        // Copies the shared pointers, not the entries, so a `dead` flag set later is seen through
        // this list too.
        targets = found->second;
    }
    bool handled = false;
    for (const auto& subscription : targets) {
        // False for an entry that was unsubscribed after the list was copied, perhaps by a
        // listener called earlier in this loop.
        if (!BeginDelivery(*subscription))
            continue;
        // Destroyed at the end of each pass, so a delivery counts only while its own listener
        // runs, not during the listeners after it.
        DeliveryScope scope([&] { EndDelivery(*subscription); });
        if (subscription->listener.OnEvent(message))
            handled = true;
    }
    return handled;
}

bool EventBus::BeginDelivery(Subscription& subscription)
{
    std::lock_guard guard(lock_);
    if (subscription.dead)
        return false;
    subscription.deliveringThreads.push_back(::GetCurrentThreadId());
    return true;
}

void EventBus::EndDelivery(Subscription& subscription) noexcept
{
    std::lock_guard guard(lock_);
    auto& threads = subscription.deliveringThreads;
    // Removes one entry, not all of this thread's: a listener reached again by a nested publish
    // has the thread listed twice, and the outer delivery must stay on record after the inner one
    // ends.
    threads.erase(std::find(threads.begin(), threads.end(), ::GetCurrentThreadId()));
    // Every ending delivery wakes the waiters, even when others are still running; each waiter
    // then checks the list again for itself.
    if (subscription.dead)
        for (HANDLE waiter : subscription.waiters)
            ::SetEvent(waiter);
}

// A delivery on this thread is the caller's own (a listener unsubscribing
// during its delivery) and cannot be waited for.
void EventBus::WaitForOtherDeliveries(std::unique_lock<std::mutex>& guard, Subscription& subscription)
{
    const DWORD self = ::GetCurrentThreadId();
    auto othersDelivering = [&] {
        const auto& threads = subscription.deliveringThreads;
        return std::any_of(threads.begin(), threads.end(), [&](DWORD thread) { return thread != self; });
    };
    if (!othersDelivering())
        return;
    // Without an event of its own the wait polls.
    UniqueKernelHandle ended(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
    // Registered while the lock is still held, so a delivery that ends right after the unlock
    // finds the event. The event stays signalled until a wait takes it, and the wake-up is not
    // lost.
    if (ended)
        subscription.waiters.push_back(ended.Get());
    while (othersDelivering()) {
        // Must be released for the wait, since EndDelivery needs the lock to take its thread off
        // the list.
        guard.unlock();
        if (ended)
            WaitServingSentMessages({ended.Get()}, INFINITE);
        else
            WaitServingSentMessages({}, 1);
        guard.lock();
    }
    auto& waiters = subscription.waiters;
    // Runs with the lock held and before `ended` closes the handle, so no EndDelivery can signal a
    // closed event.
    waiters.erase(std::remove(waiters.begin(), waiters.end(), ended.Get()), waiters.end());
}

bool EventBus::ResolveEventName(const std::wstring& name, int& id, std::wstring& text) const
{
    if (!name.empty() && name.front() == L'[') {
        id = EventId::SetProperty;
        text = SetPropertyEventTarget(name);
        return true;
    }
    auto found = names_.find(name);
    if (found == names_.end())
        return false;
    id = found->second;
    return true;
}

bool EventBus::ExpandEventId(int id, std::vector<int>& ids) const
{
    ids.clear();
    // `ids` has already been emptied, so a false result leaves no entries from an earlier call.
    if (id != EventId::SetProgress)
        return false;
    ids = {EventId::QmResetProgress, EventId::QmProgressReport};
    return true;
}

std::wstring SetPropertyEventTarget(const std::wstring& name)
{
    if (name.size() < 2 || name.front() != L'[')
        return {};
    return name.substr(1, name.size() - 2);
}

// Because Subscribe ignores a listener already present for an id, running a list twice adds
// nothing.
void SubscribeToList(EventBus& bus, EventListener& listener, std::span<const int> ids)
{
    for (int id : ids)
        bus.Subscribe(id, listener);
}

void UnsubscribeFromList(EventBus& bus, EventListener& listener, std::span<const int> ids)
{
    for (int id : ids)
        bus.Unsubscribe(id, listener);
}
