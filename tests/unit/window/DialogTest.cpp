/*
 * Runs modal dialogs on the test's own thread and checks message results, work handed over from
 * other threads, failing handlers and return values. RunModal blocks until the dialog ends, so the
 * init handler must set going whatever ends it: posted work, a worker thread, a failing message or
 * a direct End. What happens meanwhile is stored in locals and checked after RunModal returns.
 */
#include "tests/unit/ScriptedDialog.h"
#include "tests/unit/TestDialogs.h"
#include "window/Dialog.h"
#include "window/PostedWork.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(Dialog, HandledMessagesGiveTheirResultToTheSender)
{
    const auto brush = reinterpret_cast<LRESULT>(::GetStockObject(WHITE_BRUSH));
    // Windows takes most results of a dialog procedure from DWLP_MSGRESULT, but a few messages,
    // the colour ones among them, use its return value directly. The sender must get the answer
    // either way.
    struct Case {
        UINT message;
        LRESULT answer;
    } cases[] = {
        // Results through DWLP_MSGRESULT.
        {WM_NOTIFY, -1},
        {WM_APP, 42},
        // Results returned by the procedure itself.
        {WM_CTLCOLORSTATIC, brush},
        {WM_CTLCOLORDLG, brush},
    };
    ScriptedDialog dialog;
    std::vector<LRESULT> seen;
    dialog.onMessage = [&](UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        for (const Case& c : cases)
            if (c.message == message)
                return c.answer;
        return std::nullopt;
    };
    dialog.onInit = [&](ScriptedDialog& self) {
        PostWork(self.Handle(), [&] {
            // The lParam of WM_NOTIFY is a pointer to a header, so a real one is passed; the other
            // messages here can do with 0.
            NMHDR header{self.Item(IDC_TEST_EDIT), IDC_TEST_EDIT, 0};
            for (const Case& c : cases) {
                LPARAM lParam = c.message == WM_NOTIFY ? reinterpret_cast<LPARAM>(&header) : 0;
                seen.push_back(::SendMessageW(self.Handle(), c.message, 0, lParam));
            }
            // Unhandled messages get the default handling.
            seen.push_back(::SendMessageW(self.Handle(), WM_APP + 1, 0, 0));
            self.End(7);
        });
    };
    EXPECT_EQ(dialog.RunModal(nullptr, IDD_TEST_DIALOG), 7);
    std::vector<LRESULT> expected;
    for (const Case& c : cases)
        expected.push_back(c.answer);
    // This is the answer to WM_APP + 1, which has no case and was sent last.
    expected.push_back(0);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(dialog.Handle(), nullptr);
}

TEST(Dialog, WorkPostedFromAnotherThreadRunsInOrderOnTheDialogsThread)
{
    ScriptedDialog dialog;
    const DWORD dialogThread = ::GetCurrentThreadId();
    std::vector<int> order;
    std::vector<DWORD> threads;
    std::thread worker;
    // Kept outside the dialog because dialog.Handle() is null after the end, while the last checks
    // need the old handle.
    HWND window = nullptr;
    dialog.onInit = [&](ScriptedDialog& self) {
        window = self.Handle();
        worker = std::thread([&] {
            // The work may run after the loop has moved on, so each piece takes its own copy of
            // step.
            for (int step = 1; step <= 3; ++step)
                PostWork(window, [&, step] {
                    // Both vectors are touched only on the dialog's thread, so they need no lock.
                    order.push_back(step);
                    threads.push_back(::GetCurrentThreadId());
                });
            // The end is queued behind the three steps, so they all run before the window closes.
            PostWork(window, [&] { self.End(IDOK); });
        });
    };
    EXPECT_EQ(dialog.RunModal(nullptr, IDD_TEST_DIALOG), IDOK);
    worker.join();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(threads, (std::vector<DWORD>(3, dialogThread)));
    // The window is gone: work for it is refused.
    EXPECT_EQ(dialog.Handle(), nullptr);
    EXPECT_FALSE(PostWork(window, [] {}));
    EXPECT_FALSE(PostWork(nullptr, [] {}));
}

TEST(Dialog, WorkRunOnTheDialogsThreadGivesItsResultOrNothingOnceTheWindowIsGone)
{
    ScriptedDialog dialog;
    const DWORD dialogThread = ::GetCurrentThreadId();
    std::optional<int> own, answered, dropped;
    std::thread worker;
    dialog.onInit = [&](ScriptedDialog& self) {
        // This call already is on the window's thread. Waiting there for queued work would block
        // the very loop that has to run it, so the answer must come without such a wait.
        own = RunOnWindowThread(self.Handle(), [] { return 1; });
        HWND window = self.Handle();
        worker = std::thread([&, window] {
            // The 2 comes back only if the work ran on the dialog's thread; anywhere else it would
            // be 0.
            answered = RunOnWindowThread(window, [&] { return ::GetCurrentThreadId() == dialogThread ? 2 : 0; });
            // The window ends before the work's turn comes: the wait ends without an answer.
            PostWork(window, [&] { self.End(IDOK); });
            dropped = RunOnWindowThread(window, [] { return 3; });
        });
    };
    EXPECT_EQ(dialog.RunModal(nullptr, IDD_TEST_DIALOG), IDOK);
    // The worker must be joined before the test returns, since destroying a running std::thread
    // ends the program.
    worker.join();
    EXPECT_EQ(own, 1);
    EXPECT_EQ(answered, 2);
    EXPECT_EQ(dropped, std::nullopt);
}

// The exception leaves through RunModal, not through the window procedure. After it the handler
// gets no further messages, not even those that closing the window brings.
TEST(Dialog, AFailingHandlerEndsTheDialogAndTheFailureIsThrownAfterIt)
{
    ScriptedDialog dialog;
    int handledAfterFailure = 0;
    bool failed = false;
    dialog.onMessage = [&](UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // The flag is tested before it is set, so the failing call does not count itself.
        if (failed)
            ++handledAfterFailure;
        if (message == WM_APP) {
            failed = true;
            throw std::runtime_error("handler failed");
        }
        return std::nullopt;
    };
    // Posting makes the handler fail later, in the message loop, and not inside the init handler.
    dialog.onInit = [](ScriptedDialog& self) { ::PostMessageW(self.Handle(), WM_APP, 0, 0); };
    EXPECT_THROW(dialog.RunModal(nullptr, IDD_TEST_DIALOG), std::runtime_error);
    EXPECT_EQ(handledAfterFailure, 0);
    // The failure is thrown once; the object can run again.
    dialog.onMessage = nullptr;
    dialog.onInit = [](ScriptedDialog& self) { self.End(3); };
    EXPECT_EQ(dialog.RunModal(nullptr, IDD_TEST_DIALOG), 3);
}

// No template has this id, so no window appears. That failure is told by the return value and not
// by an exception.
TEST(Dialog, AMissingTemplateGivesMinusOne)
{
    ScriptedDialog dialog;
    EXPECT_EQ(dialog.RunModal(nullptr, 59999), -1);
}

}  // namespace
