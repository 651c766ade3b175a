#pragma once
// The fetching of a prerequisite's installer from the web, behind one small
// interface, so that the drivers work the same whichever downloader runs.

#include <windows.h>

#include <cstdint>
#include <string>

struct DownloadRequest {
    std::wstring url;
    // Where the file must arrive.
    std::wstring target;
    // The size the setup options give; 0 when unknown.
    std::uint64_t expectedSize = 0;
    // The prerequisite's name, for what the user is told.
    std::wstring name;
    // The window that owns what is shown; none in a quiet run.
    HWND owner = nullptr;
};

class Downloader {
public:
    // Waits until the file has arrived at the target (0) or the download has
    // failed (its code).
    virtual DWORD Download(const DownloadRequest& request) = 0;
    // Ends the download in progress; called from another thread.
    virtual void Stop() = 0;

protected:
    ~Downloader() = default;
};
