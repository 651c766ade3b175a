#pragma once
// How long a download may wait and how much it may take before it gives up.

#include <windows.h>

#include <cstdint>

struct DownloadLimits {
    // The wait between two connection attempts.
    DWORD retryIntervalMs = 10000;
    // The longest wait for one asynchronous call, pauses not counted; a call
    // that takes longer times out.
    DWORD callLimitMs = 60000;
    // A transfer that brings fewer bytes than this in the window, pauses not
    // counted, has stalled and is taken up again as after a dropped
    // connection.
    DWORD stallWindowMs = 60000;
    std::uint64_t stallBytes = 4096;
    // The free space a download leaves on the disk of its file.
    std::uint64_t diskMargin = 64ull * 1024 * 1024;
};

// Redirects followed for one request.
inline constexpr int kRedirectLimit = 10;
