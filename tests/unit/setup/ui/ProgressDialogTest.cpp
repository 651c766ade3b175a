#include "core/Handle.h"
#include "setup/ui/PacedProgress.h"
#include "setup/ui/SetupUi.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

std::atomic<int> barMoves{0};
std::atomic<int> lastBarPosition{-1};

LRESULT CALLBACK CountBarMoves(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && call->message == PBM_SETPOS) {
        ++barMoves;
        lastBarPosition = static_cast<int>(call->wParam);
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// Counts the bar moves of the windows of this thread while it lives.
class BarMoveCount {
public:
    BarMoveCount() : hook_(::SetWindowsHookExW(WH_CALLWNDPROC, CountBarMoves, nullptr, ::GetCurrentThreadId()))
    {
        barMoves = 0;
        lastBarPosition = -1;
    }
    ~BarMoveCount() { ::UnhookWindowsHookEx(hook_); }
    BarMoveCount(const BarMoveCount&) = delete;
    BarMoveCount& operator=(const BarMoveCount&) = delete;
    bool Hooked() const { return hook_ != nullptr; }

private:
    HHOOK hook_;
};

// However fast the worker reports, the bar moves at most twice a refresh tick
// (a report after a quiet spell goes at once, the tick takes the rest), and
// the job's end closes the dialog at once instead of waiting behind reports.
TEST(ProgressDialog, ReportsCoalesceIntoRefreshTicksAndTheEndClosesAtOnce)
{
    constexpr int kReports = 200000;
    SetupUi ui;
    ProgressReporter* reporter = ui.GetProgress().reporter;
    reporter->SetTotal(kReports);
    UniqueKernelHandle ready(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    reporter->SetReadyEvent(ready.Get());
    BarMoveCount moves;
    ASSERT_TRUE(moves.Hooked());
    std::atomic<ULONGLONG> lastReport{0};
    std::thread worker([&] {
        ::WaitForSingleObject(ready.Get(), INFINITE);
        reporter->NextItem(kReports);
        for (int done = 1; done <= kReports; ++done) {
            reporter->SetFileText(done % 2 ? L"C:\\odd" : L"C:\\even");
            if (done == kReports)
                lastReport = ::GetTickCount64();
            reporter->Advance(static_cast<std::uint64_t>(done));
        }
    });
    const ULONGLONG opened = ::GetTickCount64();
    reporter->RunModal();
    const ULONGLONG closed = ::GetTickCount64();
    worker.join();
    EXPECT_LE(barMoves.load(), 2 * static_cast<int>((closed - opened) / kProgressRefreshMs) + 2);
    EXPECT_LT(closed - lastReport.load(), 10000u);
}

// A byte job's worker starts before the window is up: what it reported
// meanwhile shows once the window opens, and its end, reported meanwhile,
// ends the window as soon as it is open.
TEST(ProgressDialog, AJobThatEndsBeforeItsWindowIsUpEndsTheWindowOnceItOpens)
{
    SetupUi ui;
    ProgressReporter* reporter = ui.GetProgress().reporter;
    UniqueKernelHandle ready(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    reporter->SetReadyEvent(ready.Get());
    reporter->SetTotal(100);
    reporter->NextItem(100);
    reporter->Advance(40);
    reporter->Close();
    BarMoveCount moves;
    ASSERT_TRUE(moves.Hooked());
    // Should the end be lost, the window is cancelled after a while instead
    // of hanging the test.
    UniqueKernelHandle ended(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::thread watchdog([&] {
        if (::WaitForSingleObject(ended.Get(), 30000) == WAIT_TIMEOUT)
            ::PostMessageW(static_cast<ProgressDialog*>(reporter)->Handle(), WM_COMMAND, IDCANCEL, 0);
    });
    reporter->RunModal();
    ::SetEvent(ended.Get());
    watchdog.join();
    EXPECT_FALSE(reporter->IsCancelled());
    EXPECT_EQ(lastBarPosition.load(), 40);
    EXPECT_EQ(::WaitForSingleObject(ready.Get(), 0), static_cast<DWORD>(WAIT_OBJECT_0));
}

// The worker that hands the dialog a ready event may close or reuse the handle
// once the dialog has signalled it.
TEST(ProgressDialog, AReadyEventIsSignalledOnceAndThenForgotten)
{
    SetupUi ui;
    ProgressReporter* reporter = ui.GetProgress().reporter;
    UniqueKernelHandle ready(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    reporter->SetReadyEvent(ready.Get());
    std::thread first([&] {
        ::WaitForSingleObject(ready.Get(), INFINITE);
        reporter->Close();
    });
    reporter->RunModal();
    first.join();

    ::ResetEvent(ready.Get());
    std::atomic<bool> ended{false};
    // Without a ready event the closer keeps asking until the window is there.
    std::thread second([&] {
        while (!ended) {
            reporter->Close();
            ::Sleep(20);
        }
    });
    reporter->RunModal();
    ended = true;
    second.join();
    EXPECT_EQ(::WaitForSingleObject(ready.Get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
}

}  // namespace
