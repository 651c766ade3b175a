/*
 * Polls the condition on the calling thread, sleeping between checks until a steady-clock
 * deadline.
 */
#include "tests/harness/Wait.h"

#include <thread>

namespace {

constexpr std::chrono::milliseconds kPollInterval(50);

}  // namespace

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition())
            return true;
        std::this_thread::sleep_for(kPollInterval);
    }
    // Catches a condition that came true during the last sleep.
    return condition();
}
