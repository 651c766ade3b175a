#pragma once
// The bootstrapper's modal progress dialog. It runs its modal loop on the
// thread that calls RunModal while a worker reports into it through the three
// progress interfaces; the worker keeps the latest bar position and label,
// which the dialog's thread shows at its pace (setup/ui/PacedProgress.h), so
// only that thread touches the window, the label's text and the taskbar
// progress. A byte job's worker starts before the window is up: what it
// reports meanwhile is shown when the window opens, and an end it reports
// meanwhile ends the window as soon as it is open.

#include "core/TaskbarProgress.h"
#include "setup/ui/ByteProgress.h"
#include "core/LatestValue.h"
#include "setup/ui/PacedProgress.h"
#include "setup/ui/PathLabel.h"
#include "setup/ui/ProgressInterfaces.h"
#include "window/Dialog.h"

#include <atomic>
#include <string>

class SetupUi;

class ProgressDialog final : public ModalDialog, public ProgressReporter, public DiskSpacePrompt, public StepProgress {
public:
    explicit ProgressDialog(SetupUi& ui);
    ~ProgressDialog() override;

    // ProgressReporter; SetCancellable, RunModal, Close, SetReadyEvent and
    // IsCancelled serve StepProgress as well.
    int PROGRESS_CALL SetTotal(std::uint64_t bytes) override;
    bool PROGRESS_CALL SetCancellable(bool cancellable) override;
    void PROGRESS_CALL RunModal() override;
    void PROGRESS_CALL Close() override;
    void PROGRESS_CALL SetReadyEvent(HANDLE event) override;
    void PROGRESS_CALL SetFileText(const wchar_t* text) override;
    void PROGRESS_CALL SetTextOverride(const wchar_t* text) override;
    void PROGRESS_CALL NextItem(std::uint64_t bytes) override;
    bool PROGRESS_CALL Advance(std::uint64_t bytes) override;
    bool PROGRESS_CALL IsCancelled() override;

    // DiskSpacePrompt
    bool PROGRESS_CALL AskForSpace(const wchar_t* folder, std::uint64_t bytes) override;

    // StepProgress
    void PROGRESS_CALL SetTotalCount(int count) override;
    void PROGRESS_CALL SetFormattedText(const wchar_t* text) override;
    void PROGRESS_CALL Increment() override;

protected:
    std::optional<LRESULT> HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct Label {
        std::wstring text;
        bool keep;
    };

    void OnInitDialog();
    void ShowPosition(int position);
    void ShowLabel(std::wstring text, bool keep);
    void RequestRefresh();
    // On the dialog's thread: what the worker reported since the last refresh.
    void Refresh();
    void Finish();

    SetupUi& ui_;
    HWND bar_ = nullptr;
    std::atomic<bool> cancelled_{false};
    std::wstring fileTextFormat_;
    std::wstring archiveTextFormat_;
    PathLabel label_;
    ByteProgress bytes_;
    bool notCancellable_ = false;
    int stepCount_ = 0;
    std::atomic<HANDLE> readyEvent_{nullptr};
    // Sequentially consistent, so that of a Close racing the window's opening
    // at least one side sees the other and posts the end.
    std::atomic<bool> open_{false};
    std::atomic<bool> closeAsked_{false};
    std::wstring stepTextFormat_;
    std::atomic<const wchar_t*> textOverride_{nullptr};
    TaskbarProgress taskbar_;
    LatestValue<int> position_;
    LatestValue<Label> labelText_;
    ProgressPacer pacer_;
};
