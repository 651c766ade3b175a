#pragma once
// The wizard's download page: the checked prerequisites downloaded one at a
// time, with live progress, pause and resume, and each file's size and MD5
// digest checked. The download job's worker reports through the page's
// ProgressSink; what it changes on the page is handed to the page's thread.

#include "setup/download/DownloadJob.h"
#include "setup/download/DownloadQueue.h"
#include "setup/download/ProgressSink.h"
#include "setup/ui/PacedProgress.h"
#include "setup/wizard/PrerequisitesWizardPage.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The share of the overall progress of an item whose size is unknown.
inline constexpr std::uint64_t kUnknownItemShare = 5242880;

// "%d hr %d min", "%d min %d sec" or "%d sec" left at the speed, with the
// speed in whole kilobytes; empty at no speed.
std::wstring FormatTimeLeft(std::uint64_t bytesLeft, std::uint64_t bytesPerSecond);

class DownloadPage final : public PrerequisitesWizardPage, public ProgressSink {
public:
    explicit DownloadPage(PrereqWizardSheet& sheet);

    // Called on the download worker.
    void SetRange(int) override {}
    void Start(std::uint64_t amount, const wchar_t* detail) override;
    void Finish(int result) override;
    void SetItemText(const wchar_t*) override {}
    void ItemProgress(std::uint64_t value) override;
    bool IsCancelled() override { return stopping_; }
    bool IsPaused() override { return paused_; }
    void Error(const wchar_t* text, std::uint32_t code) override;
    void Retrying(int retry, int retries, int seconds) override;

protected:
    std::optional<LRESULT> HandlePageMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnInitPage() override;
    LRESULT OnSetActive() override;
    LRESULT OnWizardNext() override;
    LRESULT OnWizardBack() override;
    std::vector<AnchoredControl> ResizeMap() const override;

private:
    void FillList();
    void StartItem();
    void OnStart(std::uint64_t length);
    void OnFinish();
    void OnError(std::uint32_t code);
    bool CheckSize(bool stop);
    // Counts the current item as failed, with the status that says why.
    void ItemFailed(const std::wstring& status);
    // The text of the item while no data comes: connecting, or waiting to
    // try again.
    std::wstring ConnectingText() const;
    // Some item of the round has a size that is not known.
    bool RoundHasUnknownSize();
    bool VerifyMd5();
    void EndItem();
    void PollWorker();
    void RestartItem();
    void EndRound();
    void Restart();
    void TogglePause();
    void OnTimer();
    // The bytes the worker reported since the last refresh.
    void ShowPendingBytes();
    void ShowItemBytes(std::uint64_t value);
    void UpdateProgressTexts();
    void UpdateOverallText();
    // The item's text; gives the row's status that goes with it.
    std::wstring UpdateItemText();
    void UpdateTimeLeft(std::uint64_t speed);
    void SetStatus(const std::wstring& text);
    void SelectRow(int row);
    bool WorkerRunning() const;
    // The item of current_, none when it names no item (before a restart).
    DownloadQueueItem* CurrentItem();
    // Posts one of the page's own messages for the current attempt.
    void PostForAttempt(UINT message);
    // Runs the worker's report on the page unless its attempt has ended.
    void PostReport(std::function<void()> report);

    HWND list_ = nullptr;

    // Page state, on the wizard's thread only.
    std::uint64_t itemBytes_ = 0;
    std::uint64_t announced_ = 0;
    std::uint64_t speedMark_ = 0;
    int roundStart_ = 0;
    std::uint64_t overallDone_ = 0;
    std::uint64_t overallTotal_ = 0;
    std::wstring name_;
    bool returning_ = false;
    std::uint64_t itemSize_ = 0;
    int current_ = 0;
    std::wstring target_;
    bool listLocked_ = true;
    bool sizeCheckAtEnd_ = false;
    int failed_ = 0;
    // Each failed item's name and reason, for the message at the round's end.
    std::vector<std::wstring> failures_;
    // The bytes received in the round, whatever the items' shares.
    std::uint64_t receivedBytes_ = 0;
    // Until the item's first data: its worker connects, or waits until the
    // tick count retryAt_ to try again.
    bool connecting_ = false;
    DWORD retryAt_ = 0;
    int retry_ = 0;
    int retries_ = 0;
    std::uint64_t seconds_ = 0;
    bool active_ = false;
    bool timerSet_ = false;
    bool unknownSize_ = false;
    // The item's outcome is known; later reports of its worker are ignored.
    bool itemEnded_ = false;
    // Counts the starts of the page's download workers and its returns from
    // Back: a report or message of an earlier attempt is ignored.
    unsigned attempt_ = 0;
    // The attempt of the running worker; read by it.
    std::atomic<unsigned> workerAttempt_{0};
    // The times the current item's transfer ended short and was taken up.
    int shortRestarts_ = 0;
    // Read by the worker.
    std::atomic<bool> paused_{false};
    std::atomic<bool> stopping_{false};
    // Set before an item's worker starts; its first report is the part of an
    // earlier download that it resumes, shown on its own.
    std::atomic<bool> firstProgress_{true};
    // The worker's reports since the last refresh, shown at the page's pace.
    std::atomic<std::uint64_t> pendingBytes_{0};
    ProgressPacer pacer_;
    // Last, so that its worker is stopped before the fields it reads go.
    DownloadJob job_;
};
