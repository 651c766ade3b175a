#pragma once
// What an HTTP server's answer to a download request means for the download.

#include <windows.h>

#include <cstdint>

// The server refused the range: the partial file is complete or not its
// file, and the download starts afresh.
inline constexpr DWORD kAskAgainFromStart = 0xE0000100;

struct HttpStatusOutcome {
    // 0 to go on, kAskAgainFromStart, else the download's result.
    DWORD result = 0;
    // The length of the whole file; 0 when unknown.
    std::uint64_t announced = 0;
    // Where the data that follows belongs in the partial file.
    std::uint64_t offset = 0;
};

// The status code and content length (0 when absent) of the answer to a
// request that asked for the data from the offset on.
HttpStatusOutcome JudgeHttpStatus(DWORD status, std::uint64_t contentLength, std::uint64_t offset);
