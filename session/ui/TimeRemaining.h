#pragma once
// The estimate of the seconds an installation has left, from the progress
// ticks done so far and the time spent outside modal dialogs.

#include <cstdint>

struct ProgressClock {
    std::uint32_t totalTicks = 0;
    std::uint32_t doneTicks = 0;
    // Seconds spent waiting for modal dialogs since the last reset.
    std::uint32_t pausedSeconds = 0;
    std::int64_t startTime = 0;
    std::int64_t lastReportTime = 0;
    std::uint32_t lastReportedRemaining = 0;
    bool reported = false;
};

// True when the remaining seconds are to be reported now; the clock then
// records the report. Below one tick per second nothing is estimated; the
// first report waits until more than a minute is left, and later ones come at
// once when the estimate falls, else at most every two seconds.
bool EstimateTimeRemaining(ProgressClock& clock, std::int64_t now, std::uint32_t& remaining);
