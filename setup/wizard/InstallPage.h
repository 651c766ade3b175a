#pragma once
// The wizard's install page: the chosen prerequisites' installers run one
// after another on the install runner's worker, each row showing how it
// went, and the page decides whether the main installation may follow.

#include "core/Handle.h"
#include "setup/download/ProgressSink.h"
#include "setup/wizard/PrerequisitesWizardPage.h"

#include <atomic>

class InstallPage final : public PrerequisitesWizardPage, public ProgressSink {
public:
    explicit InstallPage(PrereqWizardSheet& sheet);
    ~InstallPage() override;

    // The worker uses the manager's runner and this page: the wizard waits
    // for it before either goes.
    void WaitForWorker();

    // Called on the worker.
    void SetRange(int) override {}
    void Start(std::uint64_t, const wchar_t*) override {}
    void Finish(int result) override;
    void SetItemText(const wchar_t* text) override;
    void ItemProgress(std::uint64_t value) override;
    // Also when Windows ends the session.
    bool IsCancelled() override;
    bool IsPaused() override { return false; }
    void Error(const wchar_t* text, std::uint32_t code) override;

protected:
    std::optional<LRESULT> HandlePageMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnInitPage() override;
    LRESULT OnSetActive() override;
    LRESULT OnWizardBack() override;
    std::vector<AnchoredControl> ResizeMap() const override;

private:
    void OnRunnerDone();
    void ShowResult(unsigned textId, bool error);
    void SelectRow(int row);
    void SetStatus(int row, const std::wstring& text);

    HWND list_ = nullptr;
    std::atomic<bool> hadError_{false};
    // The row of the installer that runs; the worker's once it has started.
    int current_ = 0;
    bool listLocked_ = false;
    std::atomic<bool> closed_{false};
    UniqueKernelHandle worker_;
};
