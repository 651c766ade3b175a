/*
 * Estimates the seconds left from the average tick rate and decides whether to report them. With
 * 200 of 1000 ticks done in 50 seconds, the rate is 4 and 200 seconds remain.
 */
#include "session/ui/TimeRemaining.h"

bool EstimateTimeRemaining(ProgressClock& clock, std::int64_t now, std::uint32_t& remaining)
{
    const std::uint32_t elapsed = static_cast<std::uint32_t>(now) - clock.pausedSeconds -
                                  static_cast<std::uint32_t>(clock.startTime);
    // Whole ticks per second; the zero test avoids dividing by zero in the first second.
    const std::uint32_t rate = elapsed == 0 ? 0 : clock.doneTicks / elapsed;
    if (rate == 0)
        return false;
    const std::uint32_t left = clock.totalTicks > clock.doneTicks ? clock.totalTicks - clock.doneTicks : 0;
    remaining = left / rate;
    if (!clock.reported) {
        if (remaining <= 60)
            return false;
        clock.lastReportedRemaining = remaining;
    } else if (remaining < clock.lastReportedRemaining) {
        clock.lastReportedRemaining = remaining;
    } else if (now - clock.lastReportTime < 2) {
        return false;
    }
    clock.lastReportTime = now;
    clock.reported = true;
    return true;
}
