#pragma once
// The product's downloader: each download is a synchronous download job
// without a sink, which shows nothing; the drivers act on its result.

#include "setup/download/DownloadJob.h"
#include "setup/download/Downloader.h"

// A quiet run has each retry of a connection written to the debugger output.
enum class RetryReports { None, DebuggerOutput };

class WinInetDownloader final : public Downloader {
public:
    explicit WinInetDownloader(RetryReports reports, DWORD retryIntervalMs = DownloadJob::kRetryIntervalMs)
        : job_(std::wstring(), nullptr, retryIntervalMs)
    {
        job_.ReportRetries(reports == RetryReports::DebuggerOutput);
    }

    DWORD Download(const DownloadRequest& request) override { return job_.Start(request.target, true, request.url); }
    // Once stopped, every later download ends as cancelled.
    void Stop() override { job_.Stop(); }

private:
    DownloadJob job_;
};
