#pragma once
// The progress interface of downloads and prerequisite installs. The dialogs
// and wizard pages that show the work implement it; the drivers, the install
// runner and the downloads call it from their worker threads.

#include <cstdint>

class ProgressSink {
public:
    // The number of steps of the whole run.
    virtual void SetRange(int count) = 0;
    // A unit of work begins: a download's announced length and target path,
    // or a count and no detail.
    virtual void Start(std::uint64_t amount, const wchar_t* detail) = 0;
    // The unit of work ended; 1 means success.
    virtual void Finish(int result) = 0;
    virtual void SetItemText(const wchar_t* text) = 0;
    virtual void ItemProgress(std::uint64_t value) = 0;
    virtual bool IsCancelled() = 0;
    virtual bool IsPaused() = 0;
    // The current item failed with a Win32, WinINet or own code.
    virtual void Error(const wchar_t* text, std::uint32_t code) = 0;
    // A download could not connect and waits the seconds before its retry
    // (counted from 1) of the retries it has.
    virtual void Retrying(int /*retry*/, int /*retries*/, int /*seconds*/) {}

protected:
    ~ProgressSink() = default;
};
