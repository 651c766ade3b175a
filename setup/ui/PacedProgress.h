#pragma once
// Progress that a worker reports many times a second reaches its window at
// most about ten times a second: the worker only keeps the latest state, and
// the window's thread shows it. A report after a quiet spell is posted at
// once; reports that follow closely wait for the window's refresh tick. So at
// most one refresh is ever queued, work posted to the window, such as its
// end, runs at once, and a repaint (several milliseconds of a themed bar under
// Wine) happens once a tick at most whatever the amount of work.

#include <windows.h>

#include <atomic>

inline constexpr UINT kProgressRefreshMs = 100;

// When the worker posts the window a refresh.
class ProgressPacer {
public:
    // The worker, after keeping its latest state: true when it is to post a
    // refresh now; otherwise the tick or a refresh already posted takes it.
    bool PostNow() noexcept;
    // The window's thread, once it has taken and shown the latest state.
    void Shown() noexcept;

private:
    std::atomic<DWORD> shownAt_{0};
    std::atomic<bool> posted_{false};
};

// The window's refresh tick; the timer goes with the window.
inline constexpr UINT_PTR kProgressRefreshTimer = 0x50E7;

inline void StartProgressRefresh(HWND window) noexcept
{
    ::SetTimer(window, kProgressRefreshTimer, kProgressRefreshMs, nullptr);
}

inline bool IsProgressRefreshTick(UINT message, WPARAM wParam) noexcept
{
    return message == WM_TIMER && wParam == kProgressRefreshTimer;
}
