#pragma once
// The main package fetched from the address the setup options give. It is
// installed only once verified: by its MD5 digest when the options give one,
// otherwise by a valid digital signature.

#include "setup/download/Downloader.h"
#include "setup/download/ProgressSink.h"

#include <functional>
#include <string>

enum class MainPackageOutcome { Verified, NotDownloaded, NotVerified };

struct MainPackage {
    // The verified file; empty otherwise.
    std::wstring path;
    MainPackageOutcome outcome = MainPackageOutcome::NotDownloaded;
    // Why it was not downloaded; 0 when no download was tried.
    DWORD error = 0;
};

// Downloads into the folder under the address's file name; a file that fails
// is deleted, with what an interrupted download left.
MainPackage DownloadMainPackage(Downloader& downloader, const std::wstring& folder, const std::wstring& url,
                                const std::wstring& md5);

// What the window says while the main package downloads: the waits before
// each retry of the connection.
class MainPackageProgress final : public ProgressSink {
public:
    MainPackageProgress(std::wstring url, std::function<void(const std::wstring&)> show)
        : url_(std::move(url)), show_(std::move(show))
    {
    }

    void SetRange(int) override {}
    void Start(std::uint64_t, const wchar_t*) override {}
    void Finish(int) override {}
    void SetItemText(const wchar_t*) override {}
    void ItemProgress(std::uint64_t) override {}
    bool IsCancelled() override { return false; }
    bool IsPaused() override { return false; }
    void Error(const wchar_t*, std::uint32_t) override {}
    void Retrying(int retry, int retries, int seconds) override;

private:
    std::wstring url_;
    std::function<void(const std::wstring&)> show_;
};
