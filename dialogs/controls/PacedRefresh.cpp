#include "dialogs/controls/PacedRefresh.h"

#include "core/CallbackGuard.h"

#include <map>

namespace {

// The live refreshes by their thread and timer: a tick finds its refresh, and
// a tick that comes after its refresh is gone finds nothing.
using TimerKey = std::pair<DWORD, UINT_PTR>;

std::mutex& RegistryLock()
{
    static std::mutex lock;
    return lock;
}

std::map<TimerKey, PacedRefresh*>& Registry()
{
    static std::map<TimerKey, PacedRefresh*> refreshes;
    return refreshes;
}

}  // namespace

PacedRefresh::PacedRefresh(std::function<void()> show) : show_(std::move(show))
{
    timer_ = ::SetTimer(nullptr, 0, kPacedRefreshMs, OnTick);
    if (timer_) {
        std::lock_guard guard(RegistryLock());
        Registry()[{::GetCurrentThreadId(), timer_}] = this;
    }
}

PacedRefresh::~PacedRefresh()
{
    if (timer_) {
        ::KillTimer(nullptr, timer_);
        std::lock_guard guard(RegistryLock());
        Registry().erase({::GetCurrentThreadId(), timer_});
    }
    ShowPending();
}

void PacedRefresh::Changed(HWND window)
{
    pending_ = true;
    // Without a tick the change shows when the refresh ends.
    if (window && ::GetWindowThreadProcessId(window, nullptr) == ::GetCurrentThreadId())
        ShowPending();
}

void CALLBACK PacedRefresh::OnTick(HWND, UINT, UINT_PTR timer, DWORD)
{
    PacedRefresh* refresh = nullptr;
    {
        std::lock_guard guard(RegistryLock());
        auto found = Registry().find({::GetCurrentThreadId(), timer});
        if (found != Registry().end())
            refresh = found->second;
    }
    if (refresh)
        GuardCallback(nullptr, [&] { refresh->ShowPending(); });
}

void PacedRefresh::ShowPending()
{
    if (pending_.exchange(false))
        show_();
}
