#pragma once
// Every wait of the harness polls with a time-out, so a test that does not see
// what it expects fails instead of hanging.

#include <chrono>
#include <functional>

// The limit of a wait for a state the program reaches by itself. The machine
// may be loaded by other builds and test runs, so it is long: only a real
// fault reaches it.
inline constexpr std::chrono::milliseconds kStateTimeout = std::chrono::seconds(60);
// The same limit for the system's own waits (WaitForSingleObject and the like).
inline constexpr unsigned long kStateTimeoutMs = static_cast<unsigned long>(kStateTimeout.count());

// True as soon as the condition holds; false when the time-out passes first.
// The condition is checked once more at the end, so a zero time-out is a plain check.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = kStateTimeout);

