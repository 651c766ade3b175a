#pragma once
// What an installer dialog shows of state that the installation thread changes
// many times a second (the bar, the action texts): the thread that changes it
// only keeps the latest state and never waits for a window, whose themed
// repaint alone takes milliseconds under Wine; the window's own thread shows
// that state at most ten times a second. A change made on the window's own
// thread shows at once, and what is still pending shows when the refresh ends,
// before its control leaves the dialog.
//
// Threads: made and destroyed on the window's thread; `Changed` on any.

#include <windows.h>

#include <atomic>
#include <functional>

inline constexpr UINT kPacedRefreshMs = 100;

class PacedRefresh {
public:
    // `show` runs on the window's thread and shows the latest state.
    explicit PacedRefresh(std::function<void()> show);
    ~PacedRefresh();
    PacedRefresh(const PacedRefresh&) = delete;
    PacedRefresh& operator=(const PacedRefresh&) = delete;

    // After the latest state was kept: shows it now on the window's thread,
    // else at the next tick.
    void Changed(HWND window);

private:
    static void CALLBACK OnTick(HWND, UINT, UINT_PTR timer, DWORD);
    void ShowPending();

    std::function<void()> show_;
    std::atomic<bool> pending_{false};
    UINT_PTR timer_ = 0;
};
