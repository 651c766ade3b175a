#pragma once
// What a download job shares with its worker and with WinINet's status
// callback, which runs on WinINet's own threads.

#include "setup/download/ProgressSink.h"

#include <windows.h>

#include <wininet.h>

#include <atomic>
#include <string>

// The asynchronous call in progress.
enum DownloadOperation : int {
    kOperationConnect = 0,
    kOperationOpenUrl = 1,
    kOperationOpenFtpFile = 2,
    kOperationRead = 3,
    kOperationFtpCommand = 4,
    kOperationFtpFindFirstFile = 5,
    kOperationOpenRequest = 6,
    kOperationSendRequest = 7,
    kOperationQueryDataAvailable = 8,
};

struct DownloadJobState {
    // The URL handle for HTTP, the request for HTTPS, the file for FTP.
    std::atomic<HINTERNET> handle{nullptr};
    // The connection of HTTPS and FTP downloads.
    std::atomic<HINTERNET> connection{nullptr};
    ProgressSink* sink = nullptr;
    std::wstring folder;
    std::wstring target;
    std::wstring url;
    // Of the last completed asynchronous call.
    std::atomic<DWORD> asyncError{0};
    std::atomic<DWORD_PTR> asyncResult{0};
    std::atomic<int> operation{kOperationConnect};
    std::atomic<bool> completed{false};
    // The server's last response; written before completed is set.
    std::wstring response;
    // Continue an existing partial file.
    bool resume = true;
    // The running worker's events; the worker owns them.
    HANDLE completeEvent = nullptr;
    HANDLE closingEvent = nullptr;
    int retries = 6;
    // The wait between two connection attempts.
    DWORD retryIntervalMs = 10000;
    // Each wait before another attempt is written to the debugger output: a
    // quiet run shows nothing else while it waits.
    bool reportRetries = false;
    // The longest wait for one asynchronous call, pauses not counted; a call
    // that takes longer times out.
    DWORD callLimitMs = 0;
    std::atomic<bool> stop{false};

    bool IsCancelled() const { return stop || (sink && sink->IsCancelled()); }
};

// One download, from the URL to the target; 0 or the failure's code.
DWORD RunDownload(DownloadJobState& job);
