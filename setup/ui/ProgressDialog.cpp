#include "setup/ui/ProgressDialog.h"

#include "core/ErrorReports.h"
#include "core/ResourceModule.h"
#include "core/TextFormat.h"
#include "resources/StringIds.h"
#include "setup/ui/Messages.h"
#include "setup/ui/SetupUi.h"
#include "window/DialogIcons.h"
#include "window/PostedWork.h"
#include "window/WindowCentring.h"

#include <commctrl.h>

ProgressDialog::ProgressDialog(SetupUi& ui) : ui_(ui)
{
    // Loaded here: a worker may report its first file before the window is up.
    HMODULE resources = GetResourceModule();
    fileTextFormat_ = LoadStringResource(resources, IDS_EXTRACTING_FILE);
    archiveTextFormat_ = LoadStringResource(resources, IDS_EXTRACTING_ARCHIVE);
    stepTextFormat_ = LoadStringResource(resources, IDS_UNPACKING_FILE);
}

ProgressDialog::~ProgressDialog()
{
    End(IDCANCEL);
}

int ProgressDialog::SetTotal(std::uint64_t bytes)
{
    return bytes_.SetTotal(bytes);
}

bool ProgressDialog::SetCancellable(bool cancellable)
{
    notCancellable_ = !cancellable;
    return cancellable;
}

void ProgressDialog::RunModal()
{
    ModalDialog::RunModal(::GetActiveWindow(), IDD_PROGRESS);
    open_ = false;
}

void ProgressDialog::Close()
{
    // A job may end before its window is up; the window then ends as soon as
    // it is (OnInitDialog). Whichever side comes second posts the end.
    closeAsked_ = true;
    if (open_)
        PostWork(Handle(), [this] { Finish(); });
}

void ProgressDialog::SetReadyEvent(HANDLE event)
{
    // A job's worker is about to start: nothing of an earlier job's end is left.
    if (event) {
        open_ = false;
        closeAsked_ = false;
    }
    readyEvent_ = event;
}

void ProgressDialog::SetFileText(const wchar_t* text)
{
    if (!text)
        return;
    if (const wchar_t* override = textOverride_.load()) {
        ShowLabel(override, false);
        return;
    }
    const std::wstring& format = *text ? fileTextFormat_ : archiveTextFormat_;
    ShowLabel(FormatText(format, {text}), true);
}

void ProgressDialog::SetTextOverride(const wchar_t* text)
{
    textOverride_ = text;
}

void ProgressDialog::NextItem(std::uint64_t bytes)
{
    bytes_.NextItem(bytes);
}

bool ProgressDialog::Advance(std::uint64_t bytes)
{
    if (!cancelled_) {
        if (std::optional<int> position = bytes_.Position(bytes))
            ShowPosition(*position);
        else
            Close();
    }
    return cancelled_;
}

bool ProgressDialog::IsCancelled()
{
    return cancelled_;
}

bool ProgressDialog::AskForSpace(const wchar_t* folder, std::uint64_t bytes)
{
    return AskForDiskSpace(folder ? folder : L"", bytes);
}

void ProgressDialog::SetTotalCount(int count)
{
    stepCount_ = 0;
    bytes_.range = count;
    // The count arrives once the dialog is open, so the bar takes its new range now.
    PostWork(Handle(), [this, count] {
        ::SendMessageW(bar_, PBM_SETRANGE32, 0, count);
        taskbar_.total = static_cast<std::uint64_t>(count);
    });
    // The new range starts at 0: it takes the place of a pending position of
    // the old one, and a step reported meanwhile takes its place in turn.
    ShowPosition(0);
    ShowLabel(std::wstring(), false);
}

void ProgressDialog::SetFormattedText(const wchar_t* text)
{
    ShowLabel(FormatText(stepTextFormat_, {text ? text : L""}), true);
}

void ProgressDialog::Increment()
{
    ++stepCount_;
    ShowPosition(stepCount_);
    if (stepCount_ == bytes_.range)
        Close();
}

void ProgressDialog::ShowPosition(int position)
{
    position_.Set(position);
    RequestRefresh();
}

void ProgressDialog::ShowLabel(std::wstring text, bool keep)
{
    labelText_.Set({std::move(text), keep});
    RequestRefresh();
}

void ProgressDialog::RequestRefresh()
{
    // Before the window is up the state is only kept; the window shows it once open.
    if (open_ && pacer_.PostNow())
        PostWork(Handle(), [this] { Refresh(); });
}

void ProgressDialog::Refresh()
{
    if (std::optional<Label> label = labelText_.Take())
        label_.SetText(label->text, label->keep);
    if (std::optional<int> position = position_.Take()) {
        ::SendMessageW(bar_, PBM_SETPOS, static_cast<WPARAM>(*position), 0);
        taskbar_.SetValue(*position);
    }
    pacer_.Shown();
}

void ProgressDialog::Finish()
{
    taskbar_.Clear();
    End(IDOK);
}

void ProgressDialog::OnInitDialog()
{
    bar_ = Item(IDC_PROGRESS_BAR);
    ::SendMessageW(bar_, PBM_SETRANGE32, 0, bytes_.range);
    taskbar_.Attach(Handle());
    taskbar_.total = static_cast<std::uint64_t>(bytes_.range);
    label_.Attach(Item(IDC_PROGRESS_PATH));
    SetDialogIcons(Handle(), GetResourceModule(), IDI_SETUP);
    CentreWindow(Handle());
    ::SetWindowTextW(Handle(), ui_.GetTitle().c_str());
    if (notCancellable_) {
        ::EnableWindow(Item(IDCANCEL), FALSE);
        ::EnableMenuItem(::GetSystemMenu(Handle(), FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    }
    StartProgressRefresh(Handle());
    open_ = true;
    Refresh();
    if (closeAsked_)
        PostWork(Handle(), [this] { Finish(); });
    // Forgotten once signalled: the worker may close or reuse the handle.
    if (HANDLE ready = readyEvent_.exchange(nullptr))
        ::SetEvent(ready);
}

std::optional<LRESULT> ProgressDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog();
        return TRUE;
    case WM_TIMER:
        if (!IsProgressRefreshTick(message, wParam))
            return std::nullopt;
        Refresh();
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) != IDCANCEL)
            return std::nullopt;
        // The Close command of a dialog whose Cancel is disabled arrives here too.
        if (notCancellable_)
            return 0;
        cancelled_ = true;
        End(IDCANCEL);
        return 0;
    case WM_NOTIFY: {
        auto* request = reinterpret_cast<NMTTDISPINFOW*>(lParam);
        if (request->hdr.code != TTN_GETDISPINFOW)
            return std::nullopt;
        request->lpszText = label_.FullText().empty() ? nullptr : const_cast<wchar_t*>(label_.FullText().c_str());
        return 0;
    }
    default:
        return std::nullopt;
    }
}
