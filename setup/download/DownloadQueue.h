#pragma once
// The prerequisites to download in one round, and where their files go.

#include "setup/download/Downloader.h"

#include <string>
#include <vector>

enum DownloadItemState : int { kDownloadDone = 0, kDownloadFailed = 2, kDownloadPending = 4 };

struct DownloadQueueItem {
    std::wstring url;
    // The expected size; 0 when unknown.
    int size = 0;
    int received = 0;
    int state = kDownloadPending;
    int prerequisite = 0;
    std::wstring subfolder;
};

// The tail of the URL after the last of \ / : * ? " < > |, looking at no
// more than its last 31 characters.
std::wstring FileNameFromUrl(const std::wstring& url);

class DownloadQueue {
public:
    void Add(const std::wstring& url, int size, int prerequisite, const std::wstring& subfolder);
    // 0 when the item's file has arrived, else 5 (and 5 for an index past the end).
    int DownloadItem(std::size_t index, Downloader& downloader, const std::wstring& name, HWND owner);

    // Always ends with a backslash.
    std::wstring folder;
    std::vector<DownloadQueueItem> items;
};

// The download folder, then the subfolder and a backslash when there is one,
// then the file name; empty when either part could reach outside the folder.
std::wstring DownloadTargetPath(const std::wstring& folder, const std::wstring& subfolder, const std::wstring& url);
