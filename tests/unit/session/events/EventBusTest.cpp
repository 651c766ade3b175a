/*
 * Exercises the event bus with small listeners that note their calls: delivery order and results,
 * changes made during a delivery, name lookup and id expansion, followed by the name table and the
 * message type. The last two bus tests use threads to check that no delivery reaches a listener
 * once its Unsubscribe has returned. One does so under load; the other holds a delivery open until
 * the unsubscribing thread answers a window message. Listeners are passed by reference and kept
 * alive for as long as a publisher may still reach them.
 */
#include "core/Handle.h"
#include "core/MessageWait.h"
#include "core/Threads.h"
#include "session/events/EventBus.h"
#include "session/events/EventNameTable.h"
#include "tests/harness/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace {

// Wraps a callable as a listener, so each test can state its reaction as a lambda. The tests
// subscribe on the bus themselves, which is why the two overrides that would do so for the
// listener are empty.
class FunctionListener : public EventListener {
public:
    explicit FunctionListener(std::function<bool(const EventMessage&)> onEvent) : onEvent_(std::move(onEvent)) {}
    bool OnEvent(const EventMessage& message) override { return onEvent_(message); }
    void UnsubscribeAll(EventBus&) override {}
    void SubscribeAll(EventBus&) override {}

private:
    std::function<bool(const EventMessage&)> onEvent_;
};

TEST(EventBus, DeliversByIdToEveryListenerInOrderAndOrsTheirResults)
{
    EventBus bus;
    std::vector<int> calls;
    // Returns true only for the text "take", so the same two listeners can produce either result.
    FunctionListener first([&](const EventMessage& m) { calls.push_back(1); return m.text1 == L"take"; });
    FunctionListener second([&](const EventMessage&) { calls.push_back(2); return false; });
    FunctionListener elsewhere([&](const EventMessage&) { calls.push_back(3); return true; });
    bus.Subscribe(EventId::NewDialog, first);
    bus.Subscribe(EventId::NewDialog, second);
    bus.Subscribe(EventId::NewDialog, first);  // held once
    bus.Subscribe(EventId::EndDialog, elsewhere);

    // The first listener returns true and the second is still called: a true result does not end
    // the delivery, it only makes Publish return true.
    EXPECT_TRUE(bus.Publish(EventMessage(EventId::NewDialog, L"take")));
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    calls.clear();
    EXPECT_FALSE(bus.Publish(EventMessage(EventId::NewDialog, L"leave")));
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    calls.clear();
    // An event without listeners gives false.
    EXPECT_FALSE(bus.Publish(EventMessage(EventId::SpawnDialog)));
    EXPECT_TRUE(calls.empty());

    // A second removal, and a removal from an id the listener was never subscribed to, are
    // accepted and leave the second listener to be removed normally.
    bus.Unsubscribe(EventId::NewDialog, first);
    bus.Unsubscribe(EventId::NewDialog, first);
    bus.Unsubscribe(EventId::Reset, first);
    bus.Unsubscribe(EventId::NewDialog, second);
    EXPECT_FALSE(bus.Publish(EventMessage(EventId::NewDialog, L"take")));
    EXPECT_TRUE(calls.empty());
}

TEST(EventBus, ChangesDuringADeliveryApplyToTheRestOfIt)
{
    EventBus bus;
    std::vector<int> calls;
    // Filled in after construction, because the lambda needs the address of the very listener it
    // is built into.
    EventListener* changerItself = nullptr;
    FunctionListener late([&](const EventMessage&) { calls.push_back(3); return true; });
    FunctionListener removed([&](const EventMessage&) { calls.push_back(2); return true; });
    FunctionListener changer([&](const EventMessage&) {
        calls.push_back(1);
        bus.Unsubscribe(EventId::QmDdxSave, removed);
        // A listener that removes itself runs inside the delivery, so this call cannot wait for
        // that delivery to end without blocking forever.
        bus.Unsubscribe(EventId::QmDdxSave, *changerItself);
        bus.Subscribe(EventId::QmDdxSave, late);
        return false;
    });
    changerItself = &changer;
    bus.Subscribe(EventId::QmDdxSave, changer);
    bus.Subscribe(EventId::QmDdxSave, removed);

    // Only the changer runs: the removed listener is dropped before its turn, and the one just
    // added has to wait for the next event. Both would have returned true, so the false result
    // confirms it. The second publish finds only the late listener, hence {3}.
    EXPECT_FALSE(bus.Publish(EventMessage::FromValue(EventId::QmDdxSave, 7)));
    EXPECT_EQ(calls, (std::vector<int>{1}));
    calls.clear();
    EXPECT_TRUE(bus.Publish(EventMessage::FromValue(EventId::QmDdxSave, 7)));
    EXPECT_EQ(calls, (std::vector<int>{3}));
}

TEST(EventBus, ResolvesNamesExactlyAndBracketedPropertiesAsSetProperty)
{
    EventBus bus;
    // A leading bracket is enough for a property: "[A" resolves with an empty text, as the first
    // and the last character are dropped without regard to what the last one is.
    struct Case {
        const wchar_t* name;
        bool resolves;
        int id;
        const wchar_t* text;
    } cases[] = {
        {L"[INSTALLDIR]", true, EventId::SetProperty, L"INSTALLDIR"},
        {L"[A", true, EventId::SetProperty, L""},
        {L"NewDialog", true, EventId::NewDialog, L"as it was"},
        {L"SetProperty", true, EventId::SetProperty, L"as it was"},
        {L"SetProgress", true, EventId::SetProgress, L"as it was"},
        {L"QmSetPostActionRet", true, EventId::QmSetPostActionRet, L"as it was"},
        {L"newdialog", false, -7, L"as it was"},
        {L"NewDialog ", false, -7, L"as it was"},
    };
    for (const Case& c : cases) {
        // Start values that no lookup would produce. They show that an unknown name leaves both
        // outputs untouched and that a plain event name changes only the id.
        int id = -7;
        std::wstring text = L"as it was";
        EXPECT_EQ(bus.ResolveEventName(c.name, id, text), c.resolves) << c.name;
        EXPECT_EQ(id, c.id) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
    }
}

TEST(EventBus, ProgressMappingsExpandToResetAndReport)
{
    EventBus bus;
    // Starts with an entry to show that the call replaces the contents and does not append. An id
    // without a mapping gives false and an emptied list.
    std::vector<int> ids{1};
    EXPECT_TRUE(bus.ExpandEventId(EventId::SetProgress, ids));
    EXPECT_EQ(ids, (std::vector<int>{EventId::QmResetProgress, EventId::QmProgressReport}));
    EXPECT_FALSE(bus.ExpandEventId(EventId::TimeRemaining, ids));
    EXPECT_TRUE(ids.empty());
}

TEST(EventNameTable, NamesAndIdsAreUniqueAndCoverTheListenerLists)
{
    std::set<std::wstring_view> names;
    std::set<int> ids;
    for (const EventName& row : EventNameTable()) {
        // The insert reports false for a value already in the set, which is how a duplicate row is
        // found.
        EXPECT_TRUE(names.insert(row.name).second) << std::wstring(row.name);
        EXPECT_TRUE(ids.insert(row.id).second) << row.id;
    }
    EXPECT_FALSE(ids.contains(5013));
    EXPECT_FALSE(ids.contains(5017));
    // Spans give the four lists one type for the loop. Every id a listener list names needs a row
    // in the table.
    for (std::span<const int> list : {std::span<const int>(kExternalUiHandlerEvents),
                                      std::span<const int>(kSessionEventHandlerEvents),
                                      std::span<const int>(kSequenceRunnerEvents),
                                      std::span<const int>(kUiThreadControllerEvents)})
        for (int id : list)
            EXPECT_TRUE(ids.contains(id)) << id;
}

TEST(EventMessage, AValueMessageHasNoTextsAndNoOtherNumbers)
{
    EventMessage message = EventMessage::FromValue(EventId::QmDdxSave, 0x1234);
    EXPECT_EQ(message.id, EventId::QmDdxSave);
    EXPECT_EQ(message.value, 0x1234);
    EXPECT_TRUE(message.text1.empty() && message.text2.empty());
    // The combined bits are 0 only if all three numbers are 0.
    EXPECT_EQ(message.value2 | message.value3 | message.value4, 0);
}

// Listeners come and go on several threads while others publish; a listener
// notes any delivery that arrives after its unsubscribe returned.
TEST(EventBus, NoDeliveryReachesAListenerAfterItsUnsubscribeReturned)
{
    // Keeps one flag for each of the two events it is subscribed to and counts a delivery as late
    // when the flag of its event is already set. The base class receives the lambda before the
    // flags exist, which works because nothing calls it before the first Subscribe.
    class Watched : public FunctionListener {
    public:
        Watched(std::atomic<int>& late, std::atomic<int>& delivered)
            : FunctionListener([this, &late, &delivered](const EventMessage& message) {
                  if (message.id == EventId::QmProgressReport ? goneFromReports : goneFromInfos)
                      ++late;
                  ++delivered;
                  return true;
              })
        {
        }
        std::atomic<bool> goneFromReports{false};
        std::atomic<bool> goneFromInfos{false};
    };

    EventBus bus;
    std::atomic<bool> stop{false};
    std::atomic<int> late{0};
    std::atomic<int> delivered{0};
    std::vector<std::thread> publishers;
    for (int i = 0; i < 4; ++i)
        publishers.emplace_back([&] {
            // Publishes without pause, so that many unsubscribes meet a delivery under way.
            while (!stop)
                bus.Publish(EventMessage(EventId::QmProgressReport));
        });
    // Listeners stay alive until the end of the test, so a late delivery is counted and does not
    // touch a destroyed object. Each subscriber thread fills its own inner vector, and the outer
    // one is never resized, so no lock is needed.
    std::vector<std::vector<std::unique_ptr<Watched>>> kept(4);
    std::vector<std::thread> subscribers;
    for (auto& listeners : kept)
        subscribers.emplace_back([&] {
            for (int round = 0; round < 400; ++round) {
                listeners.push_back(std::make_unique<Watched>(late, delivered));
                Watched& listener = *listeners.back();
                bus.Subscribe(EventId::QmProgressReport, listener);
                bus.Subscribe(EventId::QmActionInfo, listener);
                // Gives the publishers a chance to deliver while the listener is subscribed.
                std::this_thread::yield();
                bus.Unsubscribe(EventId::QmProgressReport, listener);
                // Set only after Unsubscribe has returned. Set any earlier, it would count
                // deliveries that were still allowed.
                listener.goneFromReports = true;
                // Reaches the info listeners of the other subscriber threads as well, so this
                // event too is delivered on threads other than the unsubscribing one.
                bus.Publish(EventMessage(EventId::QmActionInfo));
                bus.Unsubscribe(EventId::QmActionInfo, listener);
                listener.goneFromInfos = true;
            }
        });
    for (std::thread& subscriber : subscribers)
        subscriber.join();
    // Only now, after 4 times 400 listeners have come and gone, may the publishers end.
    stop = true;
    for (std::thread& publisher : publishers)
        publisher.join();
    EXPECT_EQ(late, 0);
    // With no delivery at all, the check for late ones would prove nothing.
    EXPECT_GT(delivered, 0);
}

// The delivery under way runs on another thread and sends a message to a
// window of the unsubscribing thread before it can end.
struct SlowDelivery {
    EventBus bus;
    // Belongs to the thread that creates the scene, and only that thread can answer messages sent
    // to it.
    HWND window = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    UniqueKernelHandle inside{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    std::atomic<bool> ended{false};
    // Signals that the delivery has begun, then sleeps to let the other thread get into its
    // Unsubscribe. SendMessage returns only when the window's thread has handled the message, so
    // the end flag is set after that answer.
    FunctionListener slow{[this](const EventMessage&) {
        ::SetEvent(inside.Get());
        ::Sleep(200);
        ::SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"answered"));
        ended = true;
        return true;
    }};
};

DWORD WINAPI PublishActionData(void* parameter)
{
    static_cast<SlowDelivery*>(parameter)->bus.Publish(EventMessage(EventId::ActionData));
    return 0;
}

TEST(EventBus, AnUnsubscribeWaitsForTheDeliveryUnderWayWhileAnsweringSentMessages)
{
    SlowDelivery scene;
    ASSERT_NE(scene.window, nullptr);
    scene.bus.Subscribe(EventId::ActionData, scene.slow);
    UniqueKernelHandle publisher = StartThread(PublishActionData, &scene);
    ASSERT_TRUE(publisher);
    ::WaitForSingleObject(scene.inside.Get(), INFINITE);
    // The publisher waits for this thread to answer its message while this thread waits for the
    // delivery to end. Unless the wait inside Unsubscribe serves sent messages, neither would get
    // any further.
    scene.bus.Unsubscribe(EventId::ActionData, scene.slow);
    // Already true here only if Unsubscribe waited for the delivery to end.
    EXPECT_TRUE(scene.ended);
    // Should the unsubscribe return early, the publisher still needs this
    // thread to answer it.
    ASSERT_EQ(WaitServingSentMessages({publisher.Get()}, kStateTimeoutMs), WAIT_OBJECT_0);
    wchar_t text[16] = L"";
    ::GetWindowTextW(scene.window, text, 16);
    EXPECT_STREQ(text, L"answered");
    ::DestroyWindow(scene.window);
}

}  // namespace
