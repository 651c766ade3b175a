#pragma once
// A download on a worker thread of its own, over HTTP, HTTPS or FTP,
// continuing a ".part" file left by an earlier attempt.

#include "core/Handle.h"
#include "setup/download/DownloadJobState.h"
#include "setup/download/ProgressSink.h"

#include <windows.h>

#include <mutex>
#include <string>

class DownloadJob {
public:
    // The sink may be null; it is called on the worker thread.
    DownloadJob(std::wstring folder, ProgressSink* sink, const DownloadLimits& limits = {});
    // Stops the worker and removes the partial files it did not finish.
    ~DownloadJob();
    DownloadJob(const DownloadJob&) = delete;
    DownloadJob& operator=(const DownloadJob&) = delete;

    // Starts the worker, once the previous one has ended. Synchronous: the
    // download's result; else 0 at once. A thread that cannot be made gives
    // its error. A target without ":" after its first character lies in the
    // folder, unless it is a UNC path. A file may not grow past an expected
    // size that is not 0.
    DWORD Start(const std::wstring& target, bool synchronous, const std::wstring& url,
                std::uint64_t expectedSize = 0);
    // Cancels the worker and waits for it; for good. Any thread may call it.
    void Stop();
    // The worker's result; STILL_ACTIVE while it runs, 0 before the first start.
    DWORD ExitCode() const;
    // Writes each retry of the connection to the debugger output.
    void ReportRetries(bool report) { state_.reportRetries = report; }

private:
    static DWORD WINAPI DownloadThreadProc(void* state) noexcept;

    DownloadJobState state_;
    // The worker; replaced by a start while another thread may stop it.
    mutable std::mutex threadLock_;
    UniqueKernelHandle thread_;
};
