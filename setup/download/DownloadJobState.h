#pragma once
// What a download job shares with its worker and with WinINet's status
// callback, which runs on WinINet's own threads.

#include "setup/download/DownloadLimits.h"
#include "setup/download/ProgressSink.h"

#include <windows.h>

#include <wininet.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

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

inline constexpr unsigned kReadBlockSize = 51200;

// What reads and queries write into, also when they complete after the
// worker gave up on them.
struct ReadBlock {
    char data[kReadBlockSize];
    DWORD available = 0;
    DWORD read = 0;
};

struct DownloadJobState;

// The context of one WinINet handle and of every call made on it: the
// callback tells by it whose completion has come.
struct HandleTag {
    HandleTag(DownloadJobState* job, unsigned generation) : job(job), generation(generation) {}
    HandleTag(const HandleTag&) = delete;
    HandleTag& operator=(const HandleTag&) = delete;
    // A block that an abandoned call on this handle may still write into is
    // freed only once WinINet has let the handle go.
    ~HandleTag()
    {
        if (!closed)
            static_cast<void>(retired.release());
    }

    // None once the job has ended before the handle.
    std::atomic<DownloadJobState*> job;
    // The job's generation when the handle was made.
    unsigned generation;
    std::atomic<bool> closed{false};
    std::unique_ptr<ReadBlock> retired;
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
    // The size the setup options give; 0 when unknown.
    std::uint64_t expectedSize = 0;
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
    DownloadLimits limits;
    // Each wait before another attempt is written to the debugger output: a
    // quiet run shows nothing else while it waits.
    bool reportRetries = false;
    std::atomic<bool> stop{false};

    // Raised when a pending call is given up on: what its handle reports
    // later belongs to no call of the worker. The lock keeps a completion
    // from landing between the check of its generation and a new call.
    std::mutex callLock;
    std::atomic<unsigned> generation{0};
    // Every handle's tag, kept as long as the job: WinINet may report on a
    // handle after the worker has closed it. The tag of a handle that
    // WinINet still holds when the job ends is left to it.
    std::vector<std::unique_ptr<HandleTag>> tags;

    // The partial files this job made and did not finish, with the folders
    // it made for them: removed when the job ends.
    struct Leftover {
        std::wstring partPath;
        std::vector<std::wstring> createdFolders;
    };
    std::vector<Leftover> leftovers;

    DownloadJobState() = default;
    DownloadJobState(const DownloadJobState&) = delete;
    DownloadJobState& operator=(const DownloadJobState&) = delete;
    ~DownloadJobState()
    {
        for (std::unique_ptr<HandleTag>& tag : tags) {
            if (tag->closed)
                continue;
            tag->job = nullptr;
            static_cast<void>(tag.release());
        }
    }

    bool IsCancelled() const { return stop || (sink && sink->IsCancelled()); }
};

// One download, from the URL to the target; 0 or the failure's code.
DWORD RunDownload(DownloadJobState& job);

// Deletes a partial file, the validator kept beside it and the folders made
// for it that are then empty.
void RemoveLeftover(const DownloadJobState::Leftover& leftover);
