#pragma once
// The product's downloader: each download is a synchronous download job,
// which shows nothing by itself; the drivers act on its result.

#include "setup/download/DownloadJob.h"
#include "setup/download/Downloader.h"

// A quiet run has each retry of a connection written to the debugger output.
enum class RetryReports { None, DebuggerOutput };

class WinInetDownloader final : public Downloader {
public:
    // The sink, when there is one, hears of the download's progress and
    // retries on the calling thread's worker.
    explicit WinInetDownloader(RetryReports reports, const DownloadLimits& limits = {}, ProgressSink* sink = nullptr)
        : job_(std::wstring(), sink, limits)
    {
        job_.ReportRetries(reports == RetryReports::DebuggerOutput);
    }

    DWORD Download(const DownloadRequest& request) override
    {
        return job_.Start(request.target, true, request.url, request.expectedSize);
    }
    // Once stopped, every later download ends as cancelled.
    void Stop() override { job_.Stop(); }

private:
    DownloadJob job_;
};
