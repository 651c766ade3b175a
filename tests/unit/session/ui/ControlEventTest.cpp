#include "core/Handle.h"
#include "session/events/EventNameTable.h"
#include "session/events/ProcessScopedName.h"
#include "session/msi/MsiSession.h"
#include "session/ui/ControlEventRunner.h"
#include "session/ui/SessionEventHandler.h"
#include "tests/harness/Wait.h"
#include "tests/unit/EventRecorder.h"
#include "tests/unit/MsiFixture.h"

#include <gtest/gtest.h>

#include <objbase.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

// The 0 is there for the "Continuing" case, which expects an event with that id. The Qm ids at the
// end belong to a click: they are recorded in the direct runs too, so a processor that published
// them itself would fail those cases.
constexpr int kRecorded[] = {
    0,
    EventId::EndDialog,
    EventId::NewDialog,
    EventId::SpawnDialog,
    EventId::DoAction,
    EventId::SetTargetPath,
    EventId::SpawnWaitDialog,
    EventId::CheckExistingTargetPath,
    EventId::CheckTargetPath,
    EventId::SetInstallLevel,
    EventId::SetProperty,
    EventId::QmDdxSaveTop,
    EventId::QmStartPublishing,
    EventId::QmStopPublishing,
};

// Texts left out are expected to be empty, not ignored.
RecordedEvent Event(int id, std::wstring text1 = {}, std::wstring text2 = {})
{
    return {id, std::move(text1), std::move(text2)};
}

class ControlEventTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test works on a package that
    // did not open.
    void SetUp() override { ASSERT_TRUE(install_); }

    // Everything is handled except what names "Fail"; the action "SetsRefresh"
    // asks for the dialog's refresh as a custom action would, and "SetsStep"
    // sets a property that later rows read.
    bool Answer(const EventMessage& message)
    {
        // The property changes while the action is still being published, so it is in place before
        // the processor goes on to the next row.
        if (message.id == EventId::DoAction && message.text1 == L"SetsRefresh")
            session_.SetProperty(L"QmRefreshDlg", L"1");
        if (message.id == EventId::DoAction && message.text1 == L"SetsStep")
            session_.SetProperty(L"STEP", L"two");
        // False makes the event count as failed, whatever its id; the processor's rules then
        // decide whether the rows after it still run.
        return message.text1 != L"Fail";
    }

    // Must stay above session_, which is built from its handle; members are destroyed in reverse,
    // so the session goes first.
    UniqueMsiHandle install_ = OpenFixturePackage(L"controlevents.msi", false);
    MsiSession session_{install_.Get()};
    EventBus bus_;
};

TEST_F(ControlEventTest, RowsArePublishedInOrderByTheRules)
{
    EventRecorder recorder(bus_, kRecorded, [this](const EventMessage& m) { return Answer(m); });
    struct Case {
        const wchar_t* control;
        std::vector<RecordedEvent> published;
    } cases[] = {
        {L"EndFirst", {Event(EventId::DoAction, L"A"), Event(EventId::EndDialog, L"Return")}},
        // The dialog change comes after every other row; the last one wins.
        {L"LastChangeWins", {Event(EventId::DoAction, L"A"), Event(EventId::NewDialog, L"Z")}},
        {L"NewThenLevel", {Event(EventId::SetInstallLevel, L"1000"), Event(EventId::NewDialog, L"X")}},
        {L"SpawnAfterRows", {Event(EventId::DoAction, L"A"), Event(EventId::SpawnDialog, L"Y")}},
        // A wait dialog waits where it stands, for its row's condition; one
        // that ends before the condition holds ends the list.
        {L"WaitDialogInPlace",
         {Event(EventId::DoAction, L"A"), Event(EventId::SpawnWaitDialog, L"W", L"NOT FIXTUREPROP"),
          Event(EventId::DoAction, L"B")}},
        {L"WaitDialogEnded", {Event(EventId::SpawnWaitDialog, L"Fail", L"1")}},
        // An EndDialog without an argument changes nothing.
        {L"NewThenEmptyEnd", {Event(EventId::NewDialog, L"X")}},
        {L"SpawnThenEmptyEnd", {Event(EventId::SpawnDialog, L"Y")}},
        // Rows naming a dialog the package lacks are skipped: the dialog stays
        // usable. A SpawnDialog may be the folder browser, which the host decides.
        {L"MissingDialogs", {Event(EventId::DoAction, L"A"), Event(EventId::SpawnDialog, L"NoSuchDlg")}},
        {L"MissingNewDialog", {Event(EventId::SpawnDialog, L"Y")}},
        // A failed action or check ends the list, and the dialog stays.
        {L"FailedAction", {Event(EventId::DoAction, L"Fail")}},
        {L"FailedTargetPath", {Event(EventId::SetTargetPath, L"Fail")}},
        {L"FailedExistingPath", {Event(EventId::CheckExistingTargetPath, L"Fail")}},
        {L"Continuing",
         {Event(EventId::SetTargetPath, L"OK"), Event(EventId::CheckExistingTargetPath, L"OK"),
          Event(EventId::CheckTargetPath, L"Fail"), Event(EventId::SetProperty, L"Fail", L"unchanged"), Event(0, L"Fail"),
          Event(EventId::EndDialog, L"Return")}},
        {L"TwoEnds", {Event(EventId::EndDialog, L"Return")}},
        {L"Bracketed", {Event(EventId::SetProperty, L"MYPROP", L"[ProductName] x")}},
        {L"FalseCondition", {Event(EventId::DoAction, L"A"), Event(EventId::EndDialog, L"Return")}},
        {L"EmptyEnd", {}},
        {L"Refresh", {Event(EventId::DoAction, L"SetsRefresh"), Event(EventId::SetProperty, L"QmRefreshDlg", L"1")}},
        {L"Quote'd", {Event(EventId::DoAction, L"A")}},
        {L"NoRows", {}},
        // Arguments are formatted; a property event's value is left to the
        // handler that sets it, except that "{}" stands for an empty value.
        {L"Formatted",
         {Event(EventId::DoAction, L"fixture value"), Event(EventId::DoAction, L"Session Fixturefixture value"),
          Event(EventId::DoAction, L"[A]"), Event(EventId::SetProperty, L"EMPTIED", L""),
          Event(EventId::NewDialog, L"fixture value")}},
        // Each row is formatted and tested when it is reached.
        {L"FormattedWhenRun",
         {Event(EventId::DoAction, L"SetsStep"), Event(EventId::DoAction, L"two"), Event(EventId::NewDialog, L"Valid")}},
    };
    ControlEventProcessor processor(session_, bus_);
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.control));
        EXPECT_TRUE(processor.Run(L"Tests", c.control));
        EXPECT_EQ(recorder.Take(), c.published);
    }
    EXPECT_EQ(session_.GetProperty(L"QmRefreshDlg"), L"");
    EXPECT_EQ(session_.GetProperty(L"MYPROP"), L"");
}

// Through the session-event handler a property event's value is formatted
// exactly once: an escaped bracket stays a bracket.
TEST_F(ControlEventTest, PropertyEventsSetTheirValuesFormattedOnce)
{
    SessionEventHandler handler(session_, bus_);
    // The handler has to listen before the run starts, because it is what turns the published
    // property events into session properties.
    handler.SubscribeAll(bus_);
    ControlEventProcessor processor(session_, bus_);
    EXPECT_TRUE(processor.Run(L"Tests", L"Properties"));
    handler.UnsubscribeAll(bus_);
    EXPECT_EQ(session_.GetProperty(L"MYPROP"), L"Session Fixture x");
    // A second pass would take this text for a reference to a property and replace it, so the
    // brackets survive only if formatting happens once.
    EXPECT_EQ(session_.GetProperty(L"ESCAPED"), L"[FIXTUREPROP]");
    // Windows Installer treats a property with an empty value as one that is not set, and both
    // read as an empty text.
    EXPECT_EQ(session_.GetProperty(L"FIXTUREPROP"), L"");
}

TEST_F(ControlEventTest, AClickRunsTheRowsOnAWorkerWithComBetweenBusyOnAndOff)
{
    // Written on the worker and read by the test's thread, hence atomic.
    std::atomic<DWORD> workerThread = 0;
    std::atomic<bool> apartment = false;
    EventRecorder recorder(bus_, kRecorded, [&](const EventMessage& m) {
        // The callback runs on the thread that publishes, so sampling the action shows where the
        // rows themselves run.
        if (m.id == EventId::DoAction) {
            workerThread = ::GetCurrentThreadId();
            // Already initialised in the apartment model: S_FALSE, undone once.
            HRESULT result = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
            // S_OK would mean that the worker had not initialised COM, and RPC_E_CHANGED_MODE that
            // it had joined the multithreaded apartment.
            apartment = result == S_FALSE;
            // S_FALSE counts as success and needs its own CoUninitialize; without it the worker's
            // count would stay one too high.
            if (SUCCEEDED(result))
                ::CoUninitialize();
        }
        return true;
    });
    ControlEventRunner runner(session_, bus_);
    ASSERT_TRUE(PublishControlEventsAsync(runner, L"Tests", L"EndFirst"));
    // Must come before the recorded events are read, and before the runner, the recorder and the
    // atomics the worker uses go out of scope.
    WaitForControlEventWorker();

    EXPECT_EQ(recorder.Take(), (std::vector<RecordedEvent>{Event(EventId::QmStartPublishing), Event(EventId::QmDdxSaveTop),
                                                           Event(EventId::DoAction, L"A"),
                                                           Event(EventId::EndDialog, L"Return"),
                                                           Event(EventId::QmStopPublishing)}));
    // Shows that the callback saw the action at all; an untouched 0 would pass the next comparison
    // as well.
    EXPECT_NE(workerThread.load(), 0u);
    EXPECT_NE(workerThread.load(), ::GetCurrentThreadId());
    EXPECT_TRUE(apartment);
}

TEST_F(ControlEventTest, AClickWhileARunIsActiveIsDropped)
{
    // Both events are manual-reset. Once set, release stays set, so the action of the second
    // accepted click further down passes straight through instead of blocking its worker for good.
    UniqueKernelHandle reached(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    UniqueKernelHandle release(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    EventRecorder recorder(bus_, kRecorded, [&](const EventMessage& m) {
        // Holds the worker inside its first run, so the second click is certain to come while that
        // run is active.
        if (m.id == EventId::DoAction) {
            ::SetEvent(reached.Get());
            ::WaitForSingleObject(release.Get(), INFINITE);
        }
        return true;
    });
    ControlEventRunner runner(session_, bus_);
    // Opened rather than created: OpenEventW fails unless the event already exists, so this comes
    // after the runner is built. The event is signalled while no run is active.
    UniqueKernelHandle idle(::OpenEventW(SYNCHRONIZE, FALSE, MakeProcessScopedName(L"_pbl_evt").c_str()));
    ASSERT_TRUE(idle);
    EXPECT_EQ(::WaitForSingleObject(idle.Get(), 0), WAIT_OBJECT_0);

    ASSERT_TRUE(PublishControlEventsAsync(runner, L"Tests", L"Quote'd"));
    // Without this wait the checks below could run before the worker has reached the action.
    EXPECT_EQ(::WaitForSingleObject(reached.Get(), kStateTimeoutMs), WAIT_OBJECT_0);
    // A zero timeout only polls, so WAIT_TIMEOUT means that the event is not signalled during the
    // run.
    EXPECT_EQ(::WaitForSingleObject(idle.Get(), 0), WAIT_TIMEOUT);
    // The refusal is reported at once, while the first run is still held.
    EXPECT_FALSE(PublishControlEventsAsync(runner, L"Tests", L"TwoEnds"));
    ::SetEvent(release.Get());
    WaitForControlEventWorker();
    EXPECT_EQ(::WaitForSingleObject(idle.Get(), 0), WAIT_OBJECT_0);
    // "TwoEnds" would add an EndDialog event, so its absence here shows that the refused click was
    // dropped and not queued for later.
    const std::vector<RecordedEvent> first{Event(EventId::QmStartPublishing), Event(EventId::QmDdxSaveTop),
                                           Event(EventId::DoAction, L"A"), Event(EventId::QmStopPublishing)};
    EXPECT_EQ(recorder.Take(), first);

    // Once the run is over the next click runs.
    ASSERT_TRUE(PublishControlEventsAsync(runner, L"Tests", L"Quote'd"));
    WaitForControlEventWorker();
    // The earlier Take emptied the recorder, so the same four events must all come from the second
    // run.
    EXPECT_EQ(recorder.Take(), first);
}

}  // namespace
