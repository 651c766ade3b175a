#pragma once
// The basic-UI front end of the prerequisites step: a progress dialog whose
// worker downloads, opens the web sites and runs the installers. The worker
// reports through the dialog's ProgressSink, which keeps the latest item text
// and bar position for the dialog's thread to show at its pace
// (setup/ui/PacedProgress.h); the dialog waits for its worker before it
// returns.

#include "core/CallbackGuard.h"
#include "core/Handle.h"
#include "core/TaskbarProgress.h"
#include "setup/download/ProgressSink.h"
#include "core/LatestValue.h"
#include "setup/ui/PacedProgress.h"
#include "window/Dialog.h"

#include <atomic>
#include <string>

class PrerequisitesManager;

// End codes of the dialog.
enum PrereqDialogResult : int {
    kPrereqDialogDone = 1,
    kPrereqDialogStopped = 2,
    kPrereqDialogRequiredMissing = 7,
};

// The bar's steps: one for each prerequisite to install, to open or already
// downloaded, two for each to download and install.
int CountPrerequisiteSteps(const PrerequisitesManager& manager);

class PrereqProgressDialog final : public ModalDialog, public ProgressSink {
public:
    PrereqProgressDialog(PrerequisitesManager& manager, std::wstring title);
    ~PrereqProgressDialog() override;

    // The dialog's end code, once its worker has ended too.
    INT_PTR Run(HWND owner);

    void SetRange(int count) override;
    void Start(std::uint64_t, const wchar_t*) override {}
    void Finish(int result) override;
    void SetItemText(const wchar_t* text) override;
    void ItemProgress(std::uint64_t) override {}
    bool IsCancelled() override { return cancelled_; }
    bool IsPaused() override { return false; }
    void Error(const wchar_t*, std::uint32_t) override {}

protected:
    std::optional<LRESULT> HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct ShownItem {
        std::wstring text;
        int position;
    };

    void OnInitDialog();
    // On the dialog's thread: the latest item, when there is a new one.
    void Refresh();
    void Cancel();
    static DWORD WINAPI Worker(void* dialog) noexcept;
    void RunPrerequisiteSteps();
    void WaitForWorker();

    PrerequisitesManager& manager_;
    std::wstring title_;
    std::atomic<bool> cancelled_{false};
    UniqueKernelHandle worker_;
    CallbackFailure workerFailure_;
    // Touched by the worker only.
    int count_ = 0;
    TaskbarProgress taskbar_;
    LatestValue<ShownItem> item_;
    ProgressPacer pacer_;
};
