/*
 * Drives a dialog window by messages from the test's thread while a WindowThread runs its loop on
 * another, and checks the controls, styles, focus and bus events that follow. Showing a dialog is
 * a sent message, so its controls can be examined as soon as Show returns; the effects of posted
 * messages have to be waited for. Controls are looked up by name again after a show, because the
 * next dialog may replace their windows. Some recorders also answer the events they record, which
 * decides how a close request turns out.
 */
#include "session/events/EventNameTable.h"
#include "tests/harness/Wait.h"
#include "tests/unit/DialogWindowFakes.h"
#include "window/PostedWork.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <chrono>
#include <future>
#include <set>

namespace {

// A control without a record counts as nameless, so lists and lookups can include it without a
// null check of their own.
std::wstring NameOf(DialogControl& control)
{
    return control.GetRecord() ? control.GetRecord()->GetName() : L"";
}

std::vector<std::wstring> Names(const DialogWindow& window)
{
    std::vector<std::wstring> names;
    for (const auto& control : window.Controls())
        names.push_back(NameOf(*control));
    return names;
}

// The window keeps ownership, so use the pointer before the next show, which may replace the
// controls. The result is null when no control has the name.
DialogControl* Control(const DialogWindow& window, const std::wstring& name)
{
    for (const auto& control : window.Controls())
        if (NameOf(*control) == name)
            return control.get();
    return nullptr;
}

class DialogWindowTest : public DialogWindowFixture {
protected:
    // SendMessageW returns after the window's thread has handled the message, so passing the
    // address of the caller's string is fine. The same call posted would need the string to live
    // on.
    bool Show(DialogWindow& window, const std::wstring& name)
    {
        return ::SendMessageW(window.Handle(), DialogWindowMessage::ShowDialog, reinterpret_cast<WPARAM>(&name), 0) ==
               1;
    }
    FakeHost host_;
    DialogWindow window_{bus_, session_, host_, MakeTestControl};
};

TEST_F(DialogWindowTest, TheChainGivesTheControlsInOrderAndReportsTheModalDialog)
{
    Recorder recorder(bus_, {EventId::QmDialogCreated});
    WindowThread thread(window_);
    // Checked before the first show: the host hears of the window when it starts, not when a
    // dialog comes up.
    EXPECT_EQ(host_.readyCalls, 1);
    ASSERT_TRUE(Show(window_, L"ChainDlg"));

    // The chain comes back to A and ends there; D, outside it, comes after
    // it and is no tab stop.
    EXPECT_EQ(Names(window_), (std::vector<std::wstring>{L"A", L"B", L"C", L"H", L"K", L"L", L"D"}));
    EXPECT_FALSE(::GetWindowLongW(Control(window_, L"D")->GetHwnd(), GWL_STYLE) & WS_TABSTOP);
    EXPECT_TRUE(::GetWindowLongW(Control(window_, L"A")->GetHwnd(), GWL_STYLE) & WS_TABSTOP);
    // Each window has an id of its own, none of the dialog's own buttons.
    std::set<int> ids;
    // Equal ids would fall together in the set and leave it smaller than the list of seven
    // controls.
    for (const auto& control : window_.Controls())
        ids.insert(::GetDlgCtrlID(control->GetHwnd()));
    EXPECT_EQ(ids.size(), window_.Controls().size());
    EXPECT_EQ(ids.count(0) + ids.count(IDOK) + ids.count(IDCANCEL), 0u);
    EXPECT_EQ(window_.CancelControl(), Control(window_, L"C"));
    EXPECT_EQ(window_.DefaultControl(), Control(window_, L"B"));
    EXPECT_TRUE(static_cast<FakeControl*>(Control(window_, L"B"))->madeDefault);
    // The dialog itself may not be up yet: the controls' own style tells.
    EXPECT_FALSE(::GetWindowLongW(Control(window_, L"H")->GetHwnd(), GWL_STYLE) & WS_VISIBLE);
    EXPECT_TRUE(::GetWindowLongW(Control(window_, L"A")->GetHwnd(), GWL_STYLE) & WS_VISIBLE);

    EXPECT_NE(::SendMessageW(window_.Handle(), WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_NE(::SendMessageW(window_.Handle(), WM_GETICON, ICON_SMALL, 0), 0);
    wchar_t title[64] = {};
    ::GetWindowTextW(window_.Handle(), title, 64);
    EXPECT_STREQ(title, L"Chain Session Fixture");

    const auto created = recorder.Take();
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].text1, L"ChainDlg");
    EXPECT_EQ(created[0].value, ValueOf(window_.Handle()));
}

TEST_F(DialogWindowTest, ChainsThatEndEarlyOrLoopMakeEachControlOnce)
{
    struct Case {
        const wchar_t* dialog;
        std::vector<std::wstring> names;
    } cases[] = {
        {L"EmptyDlg", {L"E"}},
        {L"MissingDlg", {L"M"}},
        {L"LoopDlg", {L"X", L"Y", L"Z"}},
    };
    WindowThread thread(window_);
    // One window shows all three in turn, so a control left over from the dialog before would turn
    // up as an extra name.
    for (const Case& c : cases) {
        ASSERT_TRUE(Show(window_, c.dialog));
        EXPECT_EQ(Names(window_), c.names) << c.dialog;
    }
}

TEST_F(DialogWindowTest, AnUnchangedReusableRowKeepsItsWindowAndOthersAreMadeAnew)
{
    Recorder recorder(bus_, {EventId::QmDialogCreated});
    WindowThread thread(window_);
    ASSERT_TRUE(Show(window_, L"ChainDlg"));
    // The handles are taken now because the next show may destroy these controls; afterwards they
    // serve for comparison and for IsWindow.
    HWND same = Control(window_, L"K")->GetHwnd();
    HWND moved = Control(window_, L"L")->GetHwnd();
    HWND plain = Control(window_, L"A")->GetHwnd();
    // Drops the event of ChainDlg, so that the empty recorder at the end speaks for OtherDlg
    // alone.
    recorder.Take();
    // What conditions of this dialog made of it does not outlive the dialog.
    ASSERT_TRUE(RunOnWindowThread(window_.Handle(), [&] {
        ::EnableWindow(same, FALSE);
        return ::ShowWindow(same, SW_HIDE);
    }));

    ASSERT_TRUE(Show(window_, L"OtherDlg"));
    // N is of the type "fake", which no class has.
    EXPECT_EQ(Names(window_), (std::vector<std::wstring>{L"K", L"L"}));
    EXPECT_EQ(Control(window_, L"K")->GetHwnd(), same);
    // K was disabled and hidden above. A reused window has to get both states back from its row,
    // or it would be dead in the new dialog.
    EXPECT_TRUE(::IsWindowEnabled(same));
    EXPECT_TRUE(::GetWindowLongW(same, GWL_STYLE) & WS_VISIBLE);
    // L is in both dialogs and still gets a new window, so a shared name alone is not enough for
    // reuse.
    EXPECT_NE(Control(window_, L"L")->GetHwnd(), moved);
    EXPECT_FALSE(::IsWindow(moved));
    EXPECT_FALSE(::IsWindow(plain));
    EXPECT_EQ(window_.CancelControl(), nullptr);
    // Not modal.
    EXPECT_TRUE(recorder.Take().empty());
}

TEST_F(DialogWindowTest, ARefreshIsSkippedOnlyAfterTwoUnansweredCloseRequests)
{
    // loads has one entry for each refresh sent. After two requests it is false, then true: the
    // skip is used up by one refresh and the next one loads again.
    struct Case {
        int closes;
        std::vector<bool> loads;
    } cases[] = {
        {0, {true}},
        {1, {true}},
        {2, {false, true}},
    };
    for (const Case& c : cases) {
        // A fresh window for each case, so that close requests from the case before do not count.
        DialogWindow window(bus_, session_, host_, MakeTestControl);
        // The predicate answers false for QmIsFinalDialog, which leaves each close request
        // unanswered, and true for the load event.
        Recorder recorder(bus_, {EventId::QmDdxLoad, EventId::QmIsFinalDialog},
                          [](const EventMessage& m) { return m.id != EventId::QmIsFinalDialog; });
        WindowThread thread(window);
        ASSERT_TRUE(Show(window, L"ChainDlg"));
        for (int i = 0; i < c.closes; ++i)
            ::SendMessageW(window.Handle(), DialogWindowMessage::CloseDialog, 0, 0);
        for (bool load : c.loads) {
            // Removes what the close requests or the previous refresh recorded, so the count below
            // belongs to this refresh.
            recorder.Take();
            ::SendMessageW(window.Handle(), DialogWindowMessage::AfterShow, 0, 0);
            const auto seen = recorder.Take();
            EXPECT_EQ(seen.size(), load ? 1u : 0u) << c.closes;
            if (!seen.empty()) {
                EXPECT_EQ(seen[0].value, ValueOf(window.Handle()));
            }
        }
    }
}

TEST_F(DialogWindowTest, AnUnansweredCloseRequestDisablesTheControlsAndAnAnsweredOneDoesNot)
{
    for (bool answered : {false, true}) {
        DialogWindow window(bus_, session_, host_, MakeTestControl);
        Recorder recorder(bus_, {EventId::QmIsFinalDialog}, [answered](const EventMessage&) { return answered; });
        WindowThread thread(window);
        ASSERT_TRUE(Show(window, L"ChainDlg"));
        ::SendMessageW(window.Handle(), DialogWindowMessage::CloseDialog, 0, 0);
        const auto asked = recorder.Take();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].text1, L"ChainDlg");
        // The comparison turns the BOOL into a bool: unanswered expects a disabled control,
        // answered an enabled one. The window itself outlives the request either way.
        EXPECT_EQ(::IsWindowEnabled(Control(window, L"A")->GetHwnd()) != FALSE, answered);
        EXPECT_TRUE(::IsWindow(window.Handle()));
    }
}

// The close request is posted by a control-event worker and the next show is
// sent by the installation thread: with the window busy, the show comes first
// out of the queue, and the close request still belongs to the old dialog.
TEST_F(DialogWindowTest, ACloseRequestStillQueuedWhenTheNextDialogShowsLeavesTheNewControlsEnabled)
{
    Recorder recorder(bus_, {EventId::QmIsFinalDialog}, [](const EventMessage&) { return false; });
    WindowThread thread(window_);
    ASSERT_TRUE(Show(window_, L"ChainDlg"));
    HWND old = Control(window_, L"A")->GetHwnd();
    // The sleeping work keeps the window's thread busy while the close request is queued and the
    // show is sent. Windows delivers sent messages ahead of posted ones, which gives the order
    // under test.
    ASSERT_TRUE(PostWork(window_.Handle(), [] { ::Sleep(200); }));
    ASSERT_TRUE(::PostMessageW(window_.Handle(), DialogWindowMessage::CloseDialog, 0, 0));
    ASSERT_TRUE(Show(window_, L"ChainDlg"));
    // Whatever was posted before is handled by now.
    std::promise<void> drained;
    ASSERT_TRUE(PostWork(window_.Handle(), [&] { drained.set_value(); }));
    ASSERT_EQ(drained.get_future().wait_for(kStateTimeout), std::future_status::ready);

    // The late request is still asked once and goes unanswered, yet it must not disable the new A.
    // The old A is gone, so the enabled window is really the new one.
    EXPECT_EQ(recorder.Take().size(), 1u);
    EXPECT_FALSE(::IsWindow(old));
    EXPECT_TRUE(::IsWindowEnabled(Control(window_, L"A")->GetHwnd()));
}

TEST_F(DialogWindowTest, EscapeAndTheCloseBoxRunTheCancelControlsEventsOnlyWhenItIsEnabled)
{
    // published is the value the cancel control's event gives CANCELLED, or null where nothing may
    // run. OtherDlg has no cancel control at all.
    struct Case {
        const wchar_t* dialog;
        bool disableFirst;
        const wchar_t* published;
    } cases[] = {
        {L"ChainDlg", false, L"chain"},
        {L"ChainDlg", true, nullptr},
        {L"OtherDlg", false, nullptr},
        {L"DisabledDlg", false, nullptr},
    };
    Recorder recorder(bus_, {EventId::SetProperty});
    WindowThread thread(window_);
    for (const Case& c : cases) {
        ASSERT_TRUE(Show(window_, c.dialog));
        if (c.disableFirst)
            ::SendMessageW(window_.Handle(), DialogWindowMessage::EnableCancel, 0, 0);
        // WM_CLOSE is what the close box sends; the dialog manager turns Escape into WM_COMMAND
        // with IDCANCEL.
        for (UINT message : {UINT{WM_CLOSE}, UINT{WM_COMMAND}}) {
            ::SendMessageW(window_.Handle(), message, message == WM_COMMAND ? IDCANCEL : 0, 0);
            // Control events run on a worker, so without this wait an empty recorder could just
            // mean that the event had not been published yet.
            WaitForControlEventWorker();
            const auto seen = recorder.Take();
            if (c.published) {
                ASSERT_EQ(seen.size(), 1u) << c.dialog;
                EXPECT_EQ(seen[0].text1, L"CANCELLED");
                EXPECT_EQ(seen[0].text2, c.published);
            } else {
                EXPECT_TRUE(seen.empty()) << c.dialog << " " << c.disableFirst;
            }
            EXPECT_TRUE(::IsWindow(window_.Handle()));
        }
    }
}

TEST_F(DialogWindowTest, DuringAControlEventRunTheClientAreaKeepsTheWaitCursor)
{
    WindowThread thread(window_);
    ASSERT_TRUE(Show(window_, L"ChainDlg"));
    HWND over = Control(window_, L"A")->GetHwnd();
    // The low word of lParam is the hit-test code, the high word the mouse message. TRUE means
    // that the dialog has dealt with the cursor and the default handling is skipped.
    const auto setCursor = [&](WORD hit) {
        return ::SendMessageW(window_.Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(over),
                              MAKELPARAM(hit, WM_MOUSEMOVE));
    };
    EXPECT_EQ(setCursor(HTCLIENT), FALSE);
    bus_.Publish(EventMessage(EventId::QmStartPublishing));
    EXPECT_TRUE(window_.IsBusy());
    EXPECT_EQ(setCursor(HTCLIENT), TRUE);
    // Even while busy, the title bar is left to the default handling; the wait cursor is for the
    // client area.
    EXPECT_EQ(setCursor(HTCAPTION), FALSE);
    bus_.Publish(EventMessage(EventId::QmStopPublishing));
    EXPECT_FALSE(window_.IsBusy());
    EXPECT_EQ(setCursor(HTCLIENT), FALSE);
}

TEST_F(DialogWindowTest, ControlsWithHelpGetToolsThatAskTheDialogForTheText)
{
    WindowThread thread(window_);
    ASSERT_TRUE(Show(window_, L"ChainDlg"));
    // A and C have help; a second dialog replaces the tools.
    EXPECT_EQ(window_.ToolTips().ToolCount(), 2);
    for (int index : {0, 1}) {
        NMTTDISPINFOW info{};
        info.hdr.hwndFrom = window_.ToolTips().Window();
        info.hdr.code = TTN_GETDISPINFOW;
        // The tool's number tells the dialog which text is wanted. Tools count only controls with
        // help, so C is 1 although B stands between it and A.
        info.lParam = index;
        ::SendMessageW(window_.Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
        ASSERT_NE(info.lpszText, nullptr);
        EXPECT_STREQ(info.lpszText, index == 0 ? L"Help A" : L"Help C");
    }
    ASSERT_TRUE(Show(window_, L"OtherDlg"));
    EXPECT_EQ(window_.ToolTips().ToolCount(), 0);
}

HWND FocusOf(HWND window)
{
    // GetFocus sees just the calling thread's windows, so the focus is read from the window's own
    // thread. The call fails unless cbSize is set, and the zeroed structure then gives null.
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    ::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &info);
    return info.hwndFocus;
}

std::wstring TextOf(HWND window)
{
    wchar_t text[64] = {};
    ::GetWindowTextW(window, text, 64);
    return text;
}

bool IsDefaultStyled(HWND button)
{
    // Button types are numbers within the mask, not single flags: BS_AUTOCHECKBOX is 3 and would
    // pass a mere test for bit 1, the value of BS_DEFPUSHBUTTON.
    return (::GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
}

// The key as the user presses it: to the control with the focus, through the
// dialog's own loop.
void PressKey(HWND focus, UINT key)
{
    // Bits 16 to 23 hold the scan code and the low word the repeat count. For Enter, scan code
    // 0x1C, the key down carries 0x001C0001; the key up adds bits 30 and 31 and carries
    // 0xC01C0001.
    const LPARAM scan = static_cast<LPARAM>(::MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
    ::PostMessageW(focus, WM_KEYDOWN, key, scan | 1);
    ::PostMessageW(focus, WM_KEYUP, key, scan | 0xC0000001);
}

// The focus starts on Control_First or the first control after it that can
// take it; Tab moves it on, and Enter presses the default button, or the
// focused push button while the default is hidden or disabled.
TEST_F(DialogWindowTest, TheFocusStartsWhereTheChainDoesAndTabAndEnterWork)
{
    struct Case {
        const wchar_t* dialog;
        const wchar_t* focused;
        const wchar_t* afterTab;
        const wchar_t* pressed;
    } cases[] = {
        // The banner picture and Back are disabled, the title takes no focus.
        {L"FocusDlg", L"", L"&Next >", L"next"},
        // The group's checked button.
        {L"ScopeDlg", L"&Everyone", L"&Next >", L"scope next"},
        // The default, Repair, is hidden and disabled on a first install.
        {L"ReadyDlg", L"&Install", L"Cancel", L"install"},
    };
    // Set before ScopeDlg is shown, since the value decides which button of its group is checked,
    // and before recording starts.
    session_.SetProperty(L"SCOPE", L"perMachine");
    Recorder recorder(bus_, {EventId::SetProperty});
    WindowThread thread(window_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        ASSERT_TRUE(Show(window_, c.dialog));
        HWND focus = nullptr;
        // The assignment inside the condition is meant: it keeps the handle that ended the wait
        // for the checks below.
        ASSERT_TRUE(WaitUntil([&] { return (focus = FocusOf(window_.Handle())) != nullptr; }));
        EXPECT_EQ(TextOf(focus), c.focused);
        EXPECT_EQ(::GetParent(focus), window_.Handle());
        if (std::wstring(c.dialog) == L"FocusDlg") {
            wchar_t className[16] = {};
            ::GetClassNameW(focus, className, 16);
            EXPECT_STREQ(className, L"Edit");
            EXPECT_TRUE(IsDefaultStyled(Control(window_, L"Next")->GetHwnd()));
        }
        if (std::wstring(c.dialog) == L"ReadyDlg") {
            EXPECT_TRUE(IsDefaultStyled(focus));
        }

        // Enter where the focus starts.
        recorder.Take();
        PressKey(focus, VK_RETURN);
        std::vector<EventMessage> seen;
        // Other properties may be set as well, so just PRESSED counts, and the events are gathered
        // over several polls because the worker publishes them later.
        ASSERT_TRUE(WaitUntil([&] {
            for (const EventMessage& m : recorder.Take())
                if (m.text1 == L"PRESSED")
                    seen.push_back(m);
            return !seen.empty();
        }));
        // The first PRESSED event may arrive before the run is over; Tab is pressed after the
        // worker has finished.
        WaitForControlEventWorker();
        EXPECT_EQ(seen[0].text2, c.pressed);

        PressKey(focus, VK_TAB);
        ASSERT_TRUE(WaitUntil([&] { return FocusOf(window_.Handle()) != focus; }));
        EXPECT_EQ(TextOf(FocusOf(window_.Handle())), c.afterTab);
    }
}

// True once the window's modal loop has handled a posted message.
bool LoopHasRun(HWND window)
{
    // The promise is a local that the posted work refers to, so the function waits for it. If
    // posting fails, && skips the wait and the result is false.
    std::promise<void> handled;
    std::future<void> done = handled.get_future();
    return PostWork(window, [&] { handled.set_value(); }) &&
           done.wait_for(kStateTimeout) == std::future_status::ready;
}

RECT WorkArea()
{
    RECT area{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

TEST_F(DialogWindowTest, TheMainWindowStaysHiddenUntilItsFirstDialogIsPlaced)
{
    WindowThread thread(window_);
    // The modal loop shows its window once its queue has gone empty, which it
    // has between two posted messages.
    ASSERT_TRUE(LoopHasRun(window_.Handle()));
    ASSERT_TRUE(LoopHasRun(window_.Handle()));
    EXPECT_FALSE(::IsWindowVisible(window_.Handle()));
    ASSERT_TRUE(Show(window_, L"OtherDlg"));
    EXPECT_TRUE(::IsWindowVisible(window_.Handle()));
}

TEST_F(DialogWindowTest, ASpawnedDialogRunsOverItsWindowUntilItIsClosed)
{
    Recorder recorder(bus_, {EventId::QmDialogCreated, EventId::QmDdxLoad});
    WindowThread thread(window_);
    ASSERT_TRUE(Show(window_, L"OtherDlg"));
    // The owner in a corner, away from where the child goes.
    ::SetWindowPos(window_.Handle(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The message is posted with the address of this string, so the string has to live until the
    // window's thread has read it; it lasts for the whole test.
    const std::wstring name = L"LoopDlg";
    ::PostMessageW(window_.Handle(), DialogWindowMessage::SpawnDialog, reinterpret_cast<WPARAM>(&name), 0);
    std::vector<EventMessage> seen;
    ASSERT_TRUE(WaitUntil([&] {
        for (const EventMessage& m : recorder.Take())
            seen.push_back(m);
        return seen.size() >= 2;
    }));
    ASSERT_EQ(seen[0].id, EventId::QmDialogCreated);
    EXPECT_EQ(seen[0].text1, L"LoopDlg");
    HWND child = reinterpret_cast<HWND>(seen[0].value);
    EXPECT_EQ(::GetWindow(child, GW_OWNER), window_.Handle());
    EXPECT_EQ(seen[1].id, EventId::QmDdxLoad);
    EXPECT_EQ(seen[1].value, ValueOf(child));
    wchar_t title[32] = {};
    ::GetWindowTextW(child, title, 32);
    EXPECT_STREQ(title, L"Loop");
    EXPECT_EQ(::GetWindowLongW(child, GWL_STYLE) & WS_MINIMIZEBOX, 0);
    // Centred in the work area by its own row, wherever its owner is.
    RECT placed{};
    ::GetWindowRect(child, &placed);
    const RECT area = WorkArea();
    // The tolerance of 1 covers integer halves: a width of 301 in an area of 1920 starts at 809
    // and ends at 1110, which gives a middle of 959 against 960.
    EXPECT_NEAR((placed.left + placed.right) / 2, (area.left + area.right) / 2, 1);
    EXPECT_NEAR((placed.top + placed.bottom) / 2, (area.top + area.bottom) / 2, 1);

    // The close waits for the control-event run that asked for it.
    bus_.Publish(EventMessage(EventId::QmStartPublishing));
    ::PostMessageW(child, DialogWindowMessage::CloseDialog, 0, 0);
    // Leaves the child time to handle the posted close, so that its survival is due to the running
    // control event and not to a message still in the queue.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(::IsWindow(child));
    bus_.Publish(EventMessage(EventId::QmStopPublishing));
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(child); }));
    // The spawning window reloads its own values.
    ASSERT_TRUE(WaitUntil([&] {
        for (const EventMessage& m : recorder.Take())
            seen.push_back(m);
        return seen.size() >= 3;
    }));
    // The third event comes after the child has gone and carries the owner's handle, not the
    // child's.
    EXPECT_EQ(seen[2].id, EventId::QmDdxLoad);
    EXPECT_EQ(seen[2].value, ValueOf(window_.Handle()));
}

}  // namespace
