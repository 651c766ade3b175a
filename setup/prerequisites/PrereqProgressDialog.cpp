/*
 * Shows a modal progress window while a worker thread goes through the prerequisites, and turns
 * the outcome into an end code. Opening the window starts the worker; its reports leave the newest
 * text and position in a shared slot, and posted work or the refresh timer carries them to the
 * controls. Completion, cancelling or a caught failure can end the window, but Run returns only
 * after the worker has ended, since the worker uses this object until then.
 */
#include "setup/prerequisites/PrereqProgressDialog.h"

#include "core/MessageWait.h"
#include "core/ResourceModule.h"
#include "resources/StringIds.h"
#include "setup/prerequisites/PrerequisitesManager.h"
#include "setup/ui/ResourceStrings.h"
#include "window/DialogIcons.h"
#include "window/PostedWork.h"
#include "window/WindowCentring.h"

#include <commctrl.h>

// One prerequisite to download and one from the package give 2 + 1 = 3 steps; states not listed
// here add nothing.
int CountPrerequisiteSteps(const PrerequisitesManager& manager)
{
    int steps = 0;
    for (std::size_t i = 0; i < manager.options.prerequisites.size(); ++i) {
        switch (manager.GetState(i)) {
        case kPrerequisiteFromPackage:
        case kPrerequisiteOpenSite:
        case kPrerequisiteDownloaded:
            steps += 1;
            break;
        case kPrerequisiteToDownload:
            steps += 2;
            break;
        default:
            break;
        }
    }
    return steps;
}

PrereqProgressDialog::PrereqProgressDialog(PrerequisitesManager& manager, std::wstring title)
    : manager_(manager), title_(std::move(title))
{
}

PrereqProgressDialog::~PrereqProgressDialog()
{
    WaitForWorker();
}

INT_PTR PrereqProgressDialog::Run(HWND owner)
{
    const INT_PTR result = RunModal(owner, IDD_PROGRESS);
    WaitForWorker();
    // Read only after the wait, when the worker can no longer record a failure; its exception then
    // surfaces on the caller's thread.
    workerFailure_.RethrowIfFailed();
    return result;
}

// The handle is reset after the wait, so the destructor's call does nothing when Run has already
// waited.
void PrereqProgressDialog::WaitForWorker()
{
    if (worker_)
        WaitServingSentMessages({worker_.Get()}, INFINITE);
    worker_.Reset();
}

void PrereqProgressDialog::SetRange(int count)
{
    count_ = 0;
    PostWork(Handle(), [this, count] {
        ::SendDlgItemMessageW(Handle(), IDC_PROGRESS_BAR, PBM_SETRANGE32, 0, count);
        ::SendDlgItemMessageW(Handle(), IDC_PROGRESS_BAR, PBM_SETPOS, 0, 0);
        taskbar_.total = static_cast<std::uint64_t>(count);
    });
}

void PrereqProgressDialog::SetItemText(const wchar_t* text)
{
    // The count goes up even when a text is replaced before it was shown, so the bar skips ahead
    // rather than falling behind.
    item_.Set({text ? text : L"", ++count_});
    if (pacer_.PostNow())
        PostWork(Handle(), [this] { Refresh(); });
}

void PrereqProgressDialog::Refresh()
{
    if (std::optional<ShownItem> item = item_.Take()) {
        ::SetDlgItemTextW(Handle(), IDC_PROGRESS_PATH, item->text.c_str());
        ::SendDlgItemMessageW(Handle(), IDC_PROGRESS_BAR, PBM_SETPOS, static_cast<WPARAM>(item->position), 0);
        taskbar_.SetValue(item->position);
    }
    pacer_.Shown();
}

void PrereqProgressDialog::Finish(int)
{
    // A cancelled dialog has ended already; nothing more is searched for.
    if (cancelled_)
        return;
    int code = kPrereqDialogStopped;
    // A pending restart ends the step as stopped, without judging the requirements. Otherwise the
    // states are refreshed first, so that the verdict includes what was just installed.
    if (!manager_.runner.rebootPending) {
        manager_.Refresh();
        code = manager_.AreRequiredMet() ? kPrereqDialogDone : kPrereqDialogRequiredMissing;
    }
    PostWork(Handle(), [this, code] {
        taskbar_.Clear();
        End(code);
    });
}

void PrereqProgressDialog::OnInitDialog()
{
    SetDialogIcons(Handle(), GetResourceModule(), IDI_SETUP);
    CentreWindow(Handle());
    ::SetWindowTextW(Handle(), title_.c_str());
    ::SetDlgItemTextW(Handle(), IDC_PROGRESS_PATH, LoadResString(IDS_PREPARING).c_str());
    taskbar_.Attach(Handle());
    StartProgressRefresh(Handle());
    // The reboot question and the download messages are owned by the dialog.
    manager_.runner.owner = Handle();
    // Started last, because the worker posts to this window and the reboot question needs the
    // owner set above. Without a thread nothing else would end the dialog, hence the -1 below.
    worker_.Reset(::CreateThread(nullptr, 0, Worker, this, 0, nullptr));
    if (!worker_)
        End(-1);
}

void PrereqProgressDialog::Cancel()
{
    // Set before the downloader is stopped, so that a worker coming back from a download already
    // finds the cancellation.
    cancelled_ = true;
    manager_.downloader.Stop();
    End(kPrereqDialogStopped);
}

DWORD WINAPI PrereqProgressDialog::Worker(void* dialog) noexcept
{
    auto& self = *static_cast<PrereqProgressDialog*>(dialog);
    self.workerFailure_.Run([&] { self.RunPrerequisiteSteps(); });
    // The failure ends the dialog; Run throws it on.
    if (self.workerFailure_.Failed())
        PostWork(self.Handle(), [&self] { self.End(-1); });
    return 0;
}

void PrereqProgressDialog::RunPrerequisiteSteps()
{
    const int steps = CountPrerequisiteSteps(manager_);
    // One step more than the work: every item's text moves the bar before
    // the item is done.
    SetRange(steps + 1);
    Start(static_cast<std::uint64_t>(steps), nullptr);
    manager_.DownloadAll(this);
    manager_.OpenSites(this);
    manager_.RunInstalls(this);
    Finish(1);
}

std::optional<LRESULT> PrereqProgressDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog();
        // No default focus.
        return FALSE;
    case WM_TIMER:
        if (!IsProgressRefreshTick(message, wParam))
            return std::nullopt;
        Refresh();
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) != IDCANCEL)
            return std::nullopt;
        Cancel();
        return 0;
    // A zero wParam means that the session is not ending after all, and the work goes on.
    case WM_ENDSESSION:
        if (wParam)
            manager_.mustStop = true;
        return 0;
    default:
        return std::nullopt;
    }
}
