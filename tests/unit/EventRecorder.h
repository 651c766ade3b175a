/*
 * Turns bus traffic into plain values that a test can compare with an expected list. The recorder
 * is subscribed from construction to destruction, so the bus must outlive it. Each message is
 * reduced to a RecordedEvent under a lock, and Take empties the list, so successive calls cover
 * successive stretches of a test.
 */
#pragma once
// A bus listener for tests: records every message of the ids it is given, on
// whichever thread publishes it, and answers with the test's rule.

#include "session/events/EventBus.h"
#include "tests/NarrowText.h"

#include <functional>
#include <mutex>
#include <ostream>
#include <span>
#include <string>
#include <utility>
#include <vector>

struct RecordedEvent {
    int id;
    std::wstring text1;
    std::wstring text2;
    int value2 = 0;
    int value4 = 0;

    // Compares all five fields, so an expected event must also name value2 and value4 where they
    // are not zero.
    bool operator==(const RecordedEvent&) const = default;
};

class EventRecorder : public EventListener {
public:
    using Rule = std::function<bool(const EventMessage&)>;

    EventRecorder(EventBus& bus, std::span<const int> ids, Rule rule = [](const EventMessage&) { return true; })
        : bus_(bus), ids_(ids.begin(), ids.end()), rule_(std::move(rule))
    {
        SubscribeAll(bus_);
    }
    ~EventRecorder() { UnsubscribeAll(bus_); }

    bool OnEvent(const EventMessage& message) override
    {
        {
            std::lock_guard guard(lock_);
            events_.push_back({message.id, message.text1, message.text2, message.value2, message.value4});
        }
        // Runs after the lock is released, so a rule may publish again or call Take without
        // locking the mutex twice.
        return rule_(message);
    }
    void SubscribeAll(EventBus& bus) override { SubscribeToList(bus, *this, ids_); }
    void UnsubscribeAll(EventBus& bus) override { UnsubscribeFromList(bus, *this, ids_); }

    std::vector<RecordedEvent> Take()
    {
        std::lock_guard guard(lock_);
        return std::exchange(events_, {});
    }

private:
    EventBus& bus_;
    std::vector<int> ids_;
    Rule rule_;
    std::mutex lock_;
    std::vector<RecordedEvent> events_;
};

inline std::ostream& operator<<(std::ostream& out, const RecordedEvent& e)
{
    return out << "{" << e.id << ", \"" << Narrow(e.text1) << "\", \"" << Narrow(e.text2) << "\", " << e.value2
               << ", " << e.value4 << "}";
}
