#pragma once
// The product's downloader: each download is a synchronous download job
// without a sink, which shows nothing; the drivers act on its result.

#include "setup/download/DownloadJob.h"
#include "setup/download/Downloader.h"

class WinInetDownloader final : public Downloader {
public:
    explicit WinInetDownloader(DWORD retryIntervalMs = DownloadJob::kRetryIntervalMs)
        : job_(std::wstring(), nullptr, retryIntervalMs)
    {
    }

    DWORD Download(const DownloadRequest& request) override { return job_.Start(request.target, true, request.url); }
    // Once stopped, every later download ends as cancelled.
    void Stop() override { job_.Stop(); }

private:
    DownloadJob job_;
};
