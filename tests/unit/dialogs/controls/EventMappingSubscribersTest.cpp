/*
 * Checks the subscribers that turn bus events into changes of a control: its text, its remaining
 * time, its property, its visible and enabled state, and its progress bar. Events are mostly
 * handed straight to a subscriber's OnEvent, and the effect is read from the recording control or
 * from the native window. On the window's own thread the effect shows at once. From another thread
 * the event must return without waiting for the window, and the latest state appears once the
 * window's thread serves messages or the subscriber is destroyed.
 */
#include "dialogs/controls/EventMappingSubscribers.h"
#include "session/events/EventNameTable.h"
#include "tests/unit/DialogFakes.h"
#include "tests/harness/Wait.h"
#include "tests/unit/MsiFixture.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <functional>
#include <thread>

namespace {

TEST(TimeRemaining, MinutesAboveOneMinuteAndSecondsBelowThree)
{
    // From 61 seconds on the minutes appear, so 61 is 1 min 1 s and 179 is 2 min 59 s. From 180
    // the seconds are dropped, so 200 is plain 3 min and its remaining 20 seconds are not
    // reported.
    struct Case {
        unsigned seconds;
        bool hasMinutes;
        unsigned minutes;
        bool hasSeconds;
        unsigned remainder;
    } cases[] = {
        {0, false, 0, true, 0},    {59, false, 0, true, 59}, {60, false, 0, true, 0}, {61, true, 1, true, 1},
        {120, true, 2, true, 0},   {179, true, 2, true, 59}, {180, true, 3, false, 0}, {200, true, 3, false, 0},
    };
    for (const Case& c : cases) {
        const TimeRemainingFields fields = SplitTimeRemaining(c.seconds);
        EXPECT_EQ(fields.hasMinutes, c.hasMinutes) << c.seconds;
        EXPECT_EQ(fields.minutes, c.minutes) << c.seconds;
        EXPECT_EQ(fields.hasSeconds, c.hasSeconds) << c.seconds;
        EXPECT_EQ(fields.seconds, c.remainder) << c.seconds;
    }
}

// Each field is built from the one before it: the package handle, the session on it, the services
// on the session. Destruction runs the other way, so the handle is closed after its users are
// gone.
class Subscribers : public ::testing::Test {
protected:
    UniqueMsiHandle install_ = OpenFixturePackage(L"dialogs.msi", false);
    MsiSession session_{install_.Get()};
    TestServices services_{session_};
    ControlRow row_;

    void SetUp() override
    {
        // Stops the test here if the package did not open; a fatal failure in SetUp keeps the test
        // body from running.
        ASSERT_TRUE(install_);
        row_.attributes = 3;
        row_.property = L"TARGET";
    }
};

TEST_F(Subscribers, TextTimeAndPropertyValueReachTheControl)
{
    ControlTableRecord record(row_);
    TestControl control(services_, &record);
    control.Create(0, 0, 50, 20);

    TextSubscriber text(control);
    EXPECT_TRUE(text.OnEvent(EventMessage(EventId::ActionText, L"Copying files")));
    TimeRemainingSubscriber time(session_, control);
    // Text that is no number counts as 0 seconds, so junk ends up as "Left: 0 s" and is still
    // answered with true.
    for (const wchar_t* seconds : {L"59", L"120", L"200", L"junk"})
        EXPECT_TRUE(time.OnEvent(EventMessage(EventId::TimeRemaining, seconds)));
    EXPECT_EQ(control.texts,
              (std::vector<std::wstring>{L"Copying files", L"Left: 59 s", L"Left: 2 min 0 s", L"Left: 3 min", L"Left: 0 s"}));

    RecordingListener published;
    services_.bus.Subscribe(EventId::SetProperty, published);
    // This subscriber does not write to the control. It publishes SetProperty with the control's
    // property name and the event's text.
    PropertyValueSubscriber value(services_.bus, control);
    EXPECT_TRUE(value.OnEvent(EventMessage(EventId::SelectionPath, L"C:\\Chosen")));
    ASSERT_EQ(published.messages.size(), 1u);
    EXPECT_EQ(published.messages[0].text1, L"TARGET");
    EXPECT_EQ(published.messages[0].text2, L"C:\\Chosen");
    services_.bus.Unsubscribe(EventId::SetProperty, published);
}

TEST_F(Subscribers, VisibleAndEnabledFollowTrueExactly)
{
    ControlTableRecord record(row_);
    TestControl control(services_, &record);
    HWND window = control.Create(0, 0, 50, 20);
    ::ShowWindow(window, SW_HIDE);
    VisibleSubscriber visible(control);
    EnabledSubscriber enabled(control);

    // The event id is 0 because these two subscribers go by the text alone.
    EXPECT_TRUE(visible.OnEvent(EventMessage(0, L"True")));
    // The style bit is read because IsWindowVisible would also depend on the parent being visible.
    EXPECT_TRUE(::GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE);
    // Only the exact spelling True shows the control; true in lower case hides it again.
    visible.OnEvent(EventMessage(0, L"true"));
    EXPECT_FALSE(::GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE);

    EXPECT_TRUE(enabled.OnEvent(EventMessage(0, L"False")));
    EXPECT_FALSE(::IsWindowEnabled(window));
    enabled.OnEvent(EventMessage(0, L"True"));
    EXPECT_TRUE(::IsWindowEnabled(window));

    // A control that stays hidden ignores even True.
    control.staysHidden = true;
    visible.OnEvent(EventMessage(0, L"True"));
    EXPECT_FALSE(::GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE);
}

// Wraps a real progress bar, so range and position can be read back from the native control.
class ProgressBarControl final : public WindowControlBase {
public:
    using WindowControlBase::WindowControlBase;
    HWND Create(int left, int top, int width, int height) override
    {
        return CreateNativeWindow(PROGRESS_CLASSW, L"", WS_CHILD, 0, left, top, width, height);
    }
};

// The amount travels in value2. For a reset, value3 gives the direction: 0 fills the bar, 1
// empties it.
EventMessage Progress(int id, int value2, int value3 = 0)
{
    EventMessage message(id);
    message.value2 = value2;
    message.value3 = value3;
    return message;
}

TEST_F(Subscribers, ProgressRunsForwardOrBackwardAfterAReset)
{
    // Registers the progress bar's window class; without it Create could not make the window.
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&classes);
    ControlTableRecord record(row_);
    ProgressBarControl control(services_);
    control.SetRecord(&record);
    HWND bar = control.Create(0, 0, 100, 10);
    ASSERT_NE(bar, nullptr);
    const auto position = [&] { return static_cast<int>(::SendMessageW(bar, PBM_GETPOS, 0, 0)); };
    // With FALSE, PBM_GETRANGE returns the upper limit.
    const auto upper = [&] { return static_cast<int>(::SendMessageW(bar, PBM_GETRANGE, FALSE, 0)); };
    ::SendMessageW(bar, PBM_SETRANGE32, 0, 100);
    ::SendMessageW(bar, PBM_SETPOS, 7, 0);

    // Until the first reset the subscriber answers progress events but leaves the bar alone, so
    // the range of 100 and the position 7 set above must survive.
    ProgressSubscriber progress(control);
    EXPECT_TRUE(progress.OnEvent(Progress(EventId::QmProgressReport, 10)));
    EXPECT_TRUE(progress.OnEvent(Progress(EventId::QmProgressAddition, 10)));
    EXPECT_EQ(position(), 7);
    EXPECT_EQ(upper(), 100);

    // Running backward, the bar starts full: position 1000 of 1000. A report of 300 then takes it
    // down to 700.
    progress.OnEvent(Progress(EventId::QmResetProgress, 1000, 1));
    EXPECT_EQ(upper(), 1000);
    EXPECT_EQ(position(), 1000);
    progress.OnEvent(Progress(EventId::QmProgressReport, 300));
    EXPECT_EQ(position(), 700);

    progress.OnEvent(Progress(EventId::QmResetProgress, 500, 0));
    EXPECT_EQ(position(), 0);
    // Reports are increments, not positions: 200 and then 100 make 300.
    progress.OnEvent(Progress(EventId::QmProgressReport, 200));
    progress.OnEvent(Progress(EventId::QmProgressReport, 100));
    EXPECT_EQ(position(), 300);
    // An addition enlarges the total, 500 + 250 = 750, and leaves the position where it was.
    progress.OnEvent(Progress(EventId::QmProgressAddition, 250));
    EXPECT_EQ(upper(), 750);
    EXPECT_EQ(position(), 300);
    EXPECT_TRUE(progress.OnEvent(Progress(EventId::ActionText, 1)));
    EXPECT_EQ(position(), 300);
}

// Runs the events on a thread of their own, as the installation thread
// publishes them, while this thread, which owns the windows, serves no message:
// true when they were all delivered, none of them waiting for a window.
bool PublishedWithoutWaitingForTheWindow(const std::function<void()>& events)
{
    // Manual reset, so the event stays signalled for the second wait after the first one has seen
    // it.
    UniqueKernelHandle done(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::thread installation([&] {
        events();
        ::SetEvent(done.Get());
    });
    // This wait dispatches no messages. A SendMessage from the other thread to a window here would
    // block until the timeout, and the result would be false.
    const bool delivered = ::WaitForSingleObject(done.Get(), kStateTimeoutMs) == WAIT_OBJECT_0;
    HANDLE finished = done.Get();
    // Once the result is settled, messages are served until the thread is done, as a thread still
    // waiting for a window could otherwise never be joined. If the event is already set the loop
    // ends at once, and what the events posted stays queued for the caller.
    while (::MsgWaitForMultipleObjects(1, &finished, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageW(&message);
    }
    installation.join();
    return delivered;
}

bool ServeMessagesUntil(const std::function<bool()>& condition)
{
    // Serves the queue before each look at the condition, since pending updates only reach the
    // windows through this thread.
    return WaitUntil([&] {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageW(&message);
        return condition();
    });
}

TEST_F(Subscribers, EventsOfAnotherThreadShowTheirLatestStateAtTheWindowsPace)
{
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&classes);
    ControlTableRecord record(row_);
    // Declared outside the block below, because its texts are read after the subscribers are
    // destroyed.
    TestControl label(services_, &record);
    label.Create(0, 0, 50, 20);
    ProgressBarControl bar(services_);
    bar.SetRecord(&record);
    HWND barWindow = bar.Create(0, 0, 100, 10);
    const auto position = [&] { return static_cast<int>(::SendMessageW(barWindow, PBM_GETPOS, 0, 0)); };
    {
        TextSubscriber text(label);
        ProgressSubscriber progress(bar);
        ASSERT_TRUE(PublishedWithoutWaitingForTheWindow([&] {
            // The reset sets a total of 1000, and 500 reports of 2 add up to exactly that.
            progress.OnEvent(Progress(EventId::QmResetProgress, 1000));
            for (int i = 1; i <= 500; ++i) {
                text.OnEvent(EventMessage(EventId::ActionData, L"File " + std::to_wstring(i)));
                progress.OnEvent(Progress(EventId::QmProgressReport, 2));
            }
        }));
        // The events have been delivered, but this thread has dispatched nothing yet, so neither
        // window may have changed.
        EXPECT_TRUE(label.texts.empty());
        EXPECT_EQ(position(), 0);
        EXPECT_TRUE(ServeMessagesUntil([&] { return !label.texts.empty() && position() == 1000; }));
        // The 500 texts collapse into a few updates. Only the last one has to appear, while the
        // progress increments must not be lost.
        EXPECT_LE(label.texts.size(), 3u);
        EXPECT_EQ(label.texts.back(), L"File 500");
        EXPECT_EQ(::SendMessageW(barWindow, PBM_GETRANGE, FALSE, 0), 1000);

        // What is still pending shows when the control lets its subscribers go.
        ASSERT_TRUE(PublishedWithoutWaitingForTheWindow(
            [&] { text.OnEvent(EventMessage(EventId::ActionData, L"Last file")); }));
    }
    EXPECT_EQ(label.texts.back(), L"Last file");
}

}  // namespace
