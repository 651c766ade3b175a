/*
 * Checks how UiThreadController starts, uses and ends a separate UI thread in response to bus
 * events. The test thread plays the installation thread: it publishes requests, while RecordingUi
 * runs on the UI thread and hands the controller a RecordingHost through QmUiReady. Both sides
 * write to one locked CallLog, whose order shows which requests reached the host. A stop request
 * ends the host's wait, after which the host is destroyed and the thread finishes.
 */
#include "core/Handle.h"
#include "core/MessageWait.h"
#include "session/events/EventBus.h"
#include "session/events/EventNameTable.h"
#include "session/events/ProcessScopedName.h"
#include "session/msi/MsiSession.h"
#include "session/ui/ControlEventRunner.h"
#include "session/ui/DialogHostInterface.h"
#include "session/ui/DialogUi.h"
#include "session/ui/UiThreadController.h"
#include "tests/NarrowText.h"
#include "tests/harness/Wait.h"
#include "tests/unit/EventRecorder.h"
#include "tests/unit/MsiFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Calls = std::vector<std::wstring>;

// Written on the UI thread and read on the test thread, hence the lock around both operations.
class CallLog {
public:
    void Add(std::wstring call)
    {
        std::lock_guard guard(lock_);
        calls_.push_back(std::move(call));
    }
    Calls Take()
    {
        std::lock_guard guard(lock_);
        // Leaves an empty list behind, so each check sees only the calls made since the previous
        // Take.
        return std::exchange(calls_, {});
    }

private:
    std::mutex lock_;
    Calls calls_;
};

// Lives on the UI thread's stack, as the real host does.
class RecordingHost final : public DialogHostInterface {
public:
    explicit RecordingHost(CallLog& log) : log_(log) {}

    bool ShowDialog(const std::wstring& name) override
    {
        log_.Add(L"show " + name);
        // One reserved name is refused, so a test can see the host's answer come back through
        // Publish.
        return name != L"Refused";
    }
    bool SpawnDialog(const std::wstring& name, HWND owner, const std::wstring& property) override
    {
        // The owner is logged as a decimal number, so 0x1234 appears as 4660; an empty property
        // leaves a trailing blank.
        log_.Add(L"spawn " + name + L" " + std::to_wstring(reinterpret_cast<std::uintptr_t>(owner)) + L" " + property);
        return true;
    }
    bool EndDialog() override
    {
        // Logged before the event is set, because the UI thread may wake and finish as soon as it
        // is.
        log_.Add(L"end");
        ::SetEvent(ended_.Get());
        return true;
    }
    void NotifyReady() override {}
    void EnableCancel(int enable) override { log_.Add(L"cancel " + std::to_wstring(enable)); }

    HANDLE Ended() const { return ended_.Get(); }

private:
    CallLog& log_;
    // Manual reset and initially unset: an end request that arrives before the UI thread starts
    // waiting is not lost.
    UniqueKernelHandle ended_{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
};

// Before it reports ready, the UI thread sends a message to a window of the
// installation thread, as a first window owned by one of its windows does.
class RecordingUi final : public DialogUi {
public:
    RecordingUi(bool reportsReady, HWND installationWindow)
        : reportsReady_(reportsReady), installationWindow_(installationWindow)
    {
    }

    void PrepareUiGlobals(MsiSession&, EventBus&) override { log.Add(L"prepare"); }

    // Keeps a fixed order: probe the ready event and the installation thread, report the host,
    // wait for its end, call loopEnded while the host still lives, then destroy it.
    void RunMainDialog(EventBus& bus, MsiSession&, const std::function<void()>& loopEnded) override
    {
        log.Add(L"run");
        uiThread = ::GetCurrentThreadId();
        UniqueKernelHandle ready(::OpenEventW(SYNCHRONIZE, FALSE, MakeProcessScopedName(L"_uis_evt").c_str()));
        // A timeout means the event exists and is unset, so the controller cannot mistake an old
        // signal for this thread's readiness. If the event cannot be opened, the flag stays false.
        readyWasReset = ready && ::WaitForSingleObject(ready.Get(), 0) == WAIT_TIMEOUT;
        DWORD_PTR answer = 0;
        // The send completes only if the installation thread serves sent messages while it waits
        // for this thread. A plain wait there would block both sides until the 5000 ms run out.
        sentMessageServed =
            ::SendMessageTimeoutW(installationWindow_, WM_USER, 0, 0, SMTO_NORMAL, 5000, &answer) != 0;
        // Returns without publishing QmUiReady, as a UI that fails to start would.
        if (!reportsReady_)
            return;
        {
            RecordingHost host(log);
            if (onUiThread)
                onUiThread();
            // The pointer is converted to the interface type before it becomes an integer, since
            // the receiver can only cast it back to exactly that type.
            bus.Publish(EventMessage::FromValue(
                EventId::QmUiReady, reinterpret_cast<std::intptr_t>(static_cast<DialogHostInterface*>(&host))));
            WaitServingSentMessages({host.Ended()}, INFINITE);
            loopEnded();
        }
        if (afterHostGone)
            afterHostGone();
        // Set last, so a true value proves that the whole run completed; the early return above
        // leaves it false.
        finished = true;
    }

    CallLog log;
    // Runs on the UI thread before it reports ready.
    std::function<void()> onUiThread;
    // Runs on the UI thread once the host is destroyed.
    std::function<void()> afterHostGone;
    std::atomic<DWORD> uiThread = 0;
    std::atomic<bool> readyWasReset = false;
    std::atomic<bool> sentMessageServed = false;
    std::atomic<bool> finished = false;

private:
    bool reportsReady_;
    HWND installationWindow_;
};

// A thread object becomes signalled when its thread ends. If the id can no longer be opened, the
// thread is taken as gone.
bool ThreadHasEnded(DWORD id)
{
    UniqueKernelHandle thread(::OpenThread(SYNCHRONIZE, FALSE, id));
    return !thread || ::WaitForSingleObject(thread.Get(), 0) == WAIT_OBJECT_0;
}

class UiThreadControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(install_);
        ASSERT_TRUE(window_);
    }

    EventMessage Spawn(std::wstring name, std::intptr_t owner)
    {
        EventMessage message(EventId::QmCreateSpawnDialog, std::move(name));
        message.value = owner;
        return message;
    }

    EventMessage Cancel(int enable)
    {
        EventMessage message(EventId::QmCancelShow);
        message.value2 = enable;
        return message;
    }

    UniqueMsiHandle install_ = OpenFixturePackage(L"session.msi", false);
    MsiSession session_{install_.Get()};
    EventBus bus_;
    // A message-only window created on the test thread. Messages sent to it from the UI thread are
    // handled only when the test thread serves them.
    std::unique_ptr<std::remove_pointer_t<HWND>, decltype(&::DestroyWindow)> window_{
        ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr), &::DestroyWindow};
};

TEST_F(UiThreadControllerTest, TheFirstDialogStartsTheUiThreadAndQmStopUIEndsIt)
{
    // Declared before the controller so that it outlives it: the UI thread uses this object until
    // the controller has ended it.
    RecordingUi ui(true, window_.get());
    UiThreadController controller(bus_, session_);
    controller.SetDialogUi(ui);
    controller.SubscribeAll(bus_);

    EXPECT_TRUE(bus_.Publish(EventMessage(EventId::ShowDialog, L"Welcome")));
    // The log can be read right after Publish because ShowDialog returns only once the thread is
    // ready and the host has answered.
    EXPECT_EQ(ui.log.Take(), (Calls{L"prepare", L"run", L"show Welcome"}));
    EXPECT_NE(ui.uiThread.load(), ::GetCurrentThreadId());
    EXPECT_TRUE(ui.readyWasReset);
    EXPECT_TRUE(ui.sentMessageServed);

    EXPECT_TRUE(bus_.Publish(EventMessage(EventId::ShowDialog, L"Next")));
    EXPECT_FALSE(bus_.Publish(EventMessage(EventId::ShowDialog, L"Refused")));
    EXPECT_TRUE(bus_.Publish(Spawn(L"Child", 0x1234)));
    EXPECT_TRUE(bus_.Publish(Cancel(1)));
    // A browse request reaches the host as a spawned QmPredefOpen with no owner and the property
    // name passed along.
    EXPECT_TRUE(bus_.Publish(EventMessage(EventId::QmBrowseDialog, L"INSTALLDIR")));
    EXPECT_EQ(ui.log.Take(), (Calls{L"show Next", L"show Refused", L"spawn Child 4660 ", L"cancel 1",
                                    L"spawn QmPredefOpen 0 INSTALLDIR"}));

    EXPECT_TRUE(bus_.Publish(EventMessage(EventId::QmStopUI)));
    EXPECT_EQ(ui.log.Take(), (Calls{L"end"}));
    // No extra wait is needed: QmStopUI returns only after the UI thread has run to its end.
    EXPECT_TRUE(ui.finished);
    EXPECT_TRUE(ThreadHasEnded(ui.uiThread));

    // Once the thread has ended nothing is started again and nothing is stopped twice.
    EXPECT_TRUE(bus_.Publish(EventMessage(EventId::QmStopUI)));
    EXPECT_FALSE(bus_.Publish(EventMessage(EventId::ShowDialog, L"Late")));
    EXPECT_TRUE(ui.log.Take().empty());
    controller.UnsubscribeAll(bus_);
}

// Requests that come while the UI thread ends find no host once it is gone.
TEST_F(UiThreadControllerTest, NoRequestReachesTheHostOnceItIsDestroyed)
{
    RecordingUi ui(true, window_.get());
    UiThreadController controller(bus_, session_);
    controller.SetDialogUi(ui);
    controller.SubscribeAll(bus_);
    // Both start as true, so the false results checked below must have been written by the worker.
    std::atomic<bool> cancelTaken = true, spawnTaken = true;
    // The test thread is inside QmStopUI at this moment, waiting for the UI thread, which in turn
    // waits for this worker. The requests must therefore be refused at once; if they waited for
    // the stop to finish, all three threads would hang.
    ui.afterHostGone = [&] {
        std::thread worker([&] {
            cancelTaken = bus_.Publish(Cancel(1));
            spawnTaken = bus_.Publish(Spawn(L"Late", 0));
        });
        worker.join();
    };
    ASSERT_TRUE(bus_.Publish(EventMessage(EventId::ShowDialog, L"Welcome")));
    EXPECT_TRUE(bus_.Publish(EventMessage(EventId::QmStopUI)));
    EXPECT_FALSE(cancelTaken);
    EXPECT_FALSE(spawnTaken);
    EXPECT_EQ(ui.log.Take(), (Calls{L"prepare", L"run", L"show Welcome", L"end"}));
    controller.UnsubscribeAll(bus_);
}

TEST_F(UiThreadControllerTest, AUiThreadThatNeverReportsReadyLeavesEveryRequestUnanswered)
{
    RecordingUi ui(false, window_.get());
    UiThreadController controller(bus_, session_);
    controller.SetDialogUi(ui);
    controller.SubscribeAll(bus_);

    // Before the first ShowDialog there is nothing to stop, which counts as success. The other
    // requests fail and do not start a thread, as the empty log shows.
    EXPECT_TRUE(bus_.Publish(EventMessage(EventId::QmStopUI)));
    EXPECT_FALSE(bus_.Publish(Spawn(L"Child", 0)));
    EXPECT_FALSE(bus_.Publish(Cancel(0)));
    EXPECT_FALSE(bus_.Publish(EventMessage(EventId::QmBrowseDialog, L"INSTALLDIR")));
    EXPECT_TRUE(ui.log.Take().empty());

    EXPECT_FALSE(bus_.Publish(EventMessage(EventId::ShowDialog, L"Welcome")));
    // A failed start is not tried again: the log holds a single prepare and run for the two
    // requests.
    EXPECT_FALSE(bus_.Publish(EventMessage(EventId::ShowDialog, L"Welcome")));
    EXPECT_EQ(ui.log.Take(), (Calls{L"prepare", L"run"}));
    EXPECT_TRUE(ThreadHasEnded(ui.uiThread));
    EXPECT_TRUE(bus_.Publish(EventMessage(EventId::QmStopUI)));
    controller.UnsubscribeAll(bus_);
}

TEST_F(UiThreadControllerTest, DestroyingTheControllerEndsARunningUiThread)
{
    RecordingUi ui(true, window_.get());
    {
        UiThreadController controller(bus_, session_);
        controller.SetDialogUi(ui);
        controller.SubscribeAll(bus_);
        EXPECT_TRUE(bus_.Publish(EventMessage(EventId::ShowDialog, L"Welcome")));
        // Unsubscribing alone leaves the thread running; the controller's destructor at the end of
        // this scope has to send the end request and wait.
        controller.UnsubscribeAll(bus_);
    }
    EXPECT_TRUE(ui.finished);
    EXPECT_EQ(ui.log.Take(), (Calls{L"prepare", L"run", L"show Welcome", L"end"}));
}

TEST_F(UiThreadControllerTest, QmStopUIWaitsForAControlEventRunOfTheUiThread)
{
    UniqueMsiHandle install = OpenFixturePackage(L"controlevents.msi", false);
    ASSERT_TRUE(install);
    MsiSession session(install.Get());
    UniqueKernelHandle release(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::atomic<bool> actionDone = false;
    const int action[] = {EventId::DoAction};
    // Holds DoAction open until release is set, with a timeout so that a failure cannot block the
    // test for good.
    EventRecorder recorder(bus_, action, [&](const EventMessage&) {
        ::WaitForSingleObject(release.Get(), kStateTimeoutMs);
        actionDone = true;
        return true;
    });
    RecordingUi ui(true, window_.get());
    // Starts the control events on the UI thread before it reports ready, so the run has been
    // started by the time ShowDialog returns.
    ui.onUiThread = [&] {
        ControlEventRunner runner(session, bus_);
        PublishControlEventsAsync(runner, L"Tests", L"Quote'd");
    };
    UiThreadController controller(bus_, session);
    controller.SetDialogUi(ui);
    controller.SubscribeAll(bus_);
    ASSERT_TRUE(bus_.Publish(EventMessage(EventId::ShowDialog, L"Welcome")));

    // Releases the action from another thread after a delay, because the test thread is by then
    // blocked in QmStopUI.
    std::thread releaser([&] {
        ::Sleep(300);
        ::SetEvent(release.Get());
    });
    EXPECT_TRUE(bus_.Publish(EventMessage(EventId::QmStopUI)));
    // Read straight after the stop: it is true only if QmStopUI waited for the action to finish,
    // not just for the dialog to close.
    EXPECT_TRUE(actionDone);
    releaser.join();
    EXPECT_EQ(recorder.Take(), (std::vector<RecordedEvent>{{EventId::DoAction, L"A", L""}}));
    controller.UnsubscribeAll(bus_);
}

}  // namespace
