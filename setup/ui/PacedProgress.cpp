#include "setup/ui/PacedProgress.h"

bool ProgressPacer::PostNow() noexcept
{
    // The tick count wraps after 49 days; the difference stays right.
    if (::GetTickCount() - shownAt_.load() < kProgressRefreshMs)
        return false;
    return !posted_.exchange(true);
}

void ProgressPacer::Shown() noexcept
{
    shownAt_ = ::GetTickCount();
    posted_ = false;
}
