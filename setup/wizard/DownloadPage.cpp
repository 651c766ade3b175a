#include "setup/wizard/DownloadPage.h"

#include "core/FolderTree.h"
#include "core/PathText.h"
#include "core/TextFormat.h"
#include "resources/StringIds.h"
#include "setup/download/DownloadErrorText.h"
#include "setup/download/DownloadedFile.h"
#include "setup/download/DownloadResults.h"
#include "setup/package/FileDigest.h"
#include "setup/prerequisites/PrerequisitesManager.h"
#include "setup/system/DllVersions.h"
#include "setup/system/NumberText.h"
#include "setup/ui/ListColumns.h"
#include "setup/ui/ListViewItems.h"
#include "setup/ui/ListViewStyle.h"
#include "setup/ui/Messages.h"
#include "setup/ui/ResourceStrings.h"
#include "setup/wizard/PrereqWizardSheet.h"
#include "window/PostedWork.h"

#include <commctrl.h>

#include <limits>

namespace {

constexpr UINT kPollWorker = WM_USER + 101;
constexpr UINT kRestartItem = WM_USER + 102;
constexpr UINT_PTR kSpeedTimer = 1;
constexpr UINT kSpeedTimerMs = 1000;
// The URL takes what the size and the status leave.
constexpr int kUrlColumn = 0;
constexpr std::uint64_t kKilobyte = 1024;
// As often as the downloader reconnects.
constexpr int kShortRestartLimit = 6;

// Progress bars and the size formatter take an int, so larger values stop at its maximum:
// 3,000,000,000 becomes 2,147,483,647.
int AsInt(std::uint64_t value)
{
    return value > static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                               : static_cast<int>(value);
}

std::wstring ByteSize(std::uint64_t bytes)
{
    return FormatByteSize(AsInt(bytes));
}

// Rounds down, so 2 of 3 gives 66; an unknown total of 0 gives 0 instead of a division by zero.
int Percent(std::uint64_t part, std::uint64_t whole)
{
    return whole == 0 ? 0 : AsInt(part * 100 / whole);
}

}  // namespace

// Gives an empty text while the speed is unknown. For 10,485,760 bytes left at 100,000 bytes a
// second, the division gives 104 seconds, shown as 1 minute and 44 seconds.
std::wstring FormatTimeLeft(std::uint64_t bytesLeft, std::uint64_t bytesPerSecond)
{
    if (bytesPerSecond == 0)
        return {};
    // Less than a kilobyte a second counts as one kilobyte, so the speed text below never comes to
    // 0.
    const std::uint64_t speed = std::max(bytesPerSecond, kKilobyte);
    const std::uint64_t left = bytesLeft / speed;
    const int hours = AsInt(left / 3600);
    const int minutes = AsInt(left % 3600 / 60);
    const int seconds = AsInt(left % 60);
    // Cut to whole kilobytes: 100,000 becomes 97 * 1024 = 99,328.
    const std::wstring speedText = ByteSize(speed / kKilobyte * kKilobyte);
    if (hours > 0)
        return FormatTextById(IDS_TIME_LEFT_HOURS, {hours, minutes, speedText});
    if (minutes > 0)
        return FormatTextById(IDS_TIME_LEFT_MINUTES, {minutes, seconds, speedText});
    return FormatTextById(IDS_TIME_LEFT_SECONDS, {seconds, speedText});
}

DownloadPage::DownloadPage(PrereqWizardSheet& sheet)
    : PrerequisitesWizardPage(IDD_PREREQ_DOWNLOAD, sheet, true), job_(std::wstring(), this)
{
}

void DownloadPage::OnInitPage()
{
    list_ = Item(IDC_DOWNLOAD_LIST);
    SetListViewExStyle(list_, IsComctl32Version580OrLater() ? LVS_EX_DOUBLEBUFFER : 0);
    InsertListColumn(list_, kUrlColumn, IDS_COLUMN_URL, 0);
    InsertListColumn(list_, 1, IDS_COLUMN_SIZE, 0);
    InsertListColumn(list_, 2, IDS_COLUMN_STATUS, 0);
    FitListColumns(list_, kUrlColumn);
    timerSet_ = ::SetTimer(Handle(), kSpeedTimer, kSpeedTimerMs, nullptr) != 0;
    StartProgressRefresh(Handle());
}

LRESULT DownloadPage::OnSetActive()
{
    active_ = true;
    if (!timerSet_)
        timerSet_ = ::SetTimer(Handle(), kSpeedTimer, kSpeedTimerMs, nullptr) != 0;
    sheet.EnableButton(kWizardNext, false);
    sheet.EnableButton(kWizardFinish, false);
    failed_ = 0;
    failures_.clear();
    const bool noSites = !sheet.manager.AnyOpenSite();
    ::CheckDlgButton(Handle(), IDC_AUTO_INSTALL, noSites ? BST_CHECKED : BST_UNCHECKED);
    ::EnableWindow(Item(IDC_AUTO_INSTALL), noSites);
    if (returning_) {
        returning_ = false;
        Restart();
    } else {
        FillList();
        current_ = 0;
        roundStart_ = 0;
        shortRestarts_ = 0;
        StartItem();
    }
    return 0;
}

void DownloadPage::FillList()
{
    listLocked_ = false;
    ::SendMessageW(list_, LVM_DELETEALLITEMS, 0, 0);
    listLocked_ = true;
    overallDone_ = 0;
    overallTotal_ = 0;
    receivedBytes_ = 0;
    const std::wstring pending = LoadResString(IDS_DOWNLOAD_PENDING);
    const std::wstring unknown = LoadResString(IDS_SIZE_UNKNOWN);
    const DownloadQueue& queue = sheet.manager.queue;
    for (std::size_t i = 0; i < queue.items.size(); ++i) {
        const DownloadQueueItem& item = queue.items[i];
        overallTotal_ += item.size > 0 ? static_cast<std::uint64_t>(item.size) : kUnknownItemShare;
        const int row = InsertListItem(list_, static_cast<int>(i), item.url, item.prerequisite);
        SetListItemText(list_, row, 1, item.size > 0 ? FormatByteSize(item.size) : unknown);
        SetListItemText(list_, row, 2, pending);
    }
    FitListColumns(list_, kUrlColumn);
    ::SendDlgItemMessageW(Handle(), IDC_OVERALL_BAR, PBM_SETRANGE32, 0, AsInt(overallTotal_));
    ::SendDlgItemMessageW(Handle(), IDC_OVERALL_BAR, PBM_SETPOS, 0, 0);
}

DownloadQueueItem* DownloadPage::CurrentItem()
{
    std::vector<DownloadQueueItem>& items = sheet.manager.queue.items;
    // Null for an empty queue and while current_ is -1, as Restart leaves it until the old worker
    // has gone.
    if (current_ < 0 || static_cast<std::size_t>(current_) >= items.size())
        return nullptr;
    return &items[static_cast<std::size_t>(current_)];
}

void DownloadPage::PostForAttempt(UINT message)
{
    ::PostMessageW(Handle(), message, attempt_, 0);
}

// Called on the worker's thread. The report takes the number the worker was started with, and the
// page's thread compares it when the report runs. If Back has raised attempt_ from 7 to 8 by then,
// a report marked 7 does nothing.
void DownloadPage::PostReport(std::function<void()> report)
{
    PostWork(Handle(), [this, attempt = workerAttempt_.load(), report = std::move(report)] {
        if (attempt == attempt_)
            report();
    });
}

void DownloadPage::StartItem()
{
    // What the last item's worker reported belongs to that item.
    ShowPendingBytes();
    const DownloadQueue& queue = sheet.manager.queue;
    const DownloadQueueItem* current = CurrentItem();
    if (!current) {
        EndRound();
        return;
    }
    const DownloadQueueItem& item = *current;
    itemBytes_ = 0;
    itemSize_ = item.size > 0 ? static_cast<std::uint64_t>(item.size) : 0;
    ::SendDlgItemMessageW(Handle(), IDC_ITEM_BAR, PBM_SETRANGE32, 0, AsInt(itemSize_));
    ::SendDlgItemMessageW(Handle(), IDC_ITEM_BAR, PBM_SETPOS, 0, 0);
    SelectRow(current_);
    stopping_ = false;
    paused_ = false;
    ::SetDlgItemTextW(Handle(), IDC_PAUSE, LoadResString(IDS_PAUSE).c_str());
    // The file name and folder come from the package: they must stay inside
    // the download folder.
    target_ = DownloadTargetPath(queue.folder, item.subfolder, item.url);
    name_ = sheet.manager.options.prerequisites[static_cast<std::size_t>(item.prerequisite)].name;
    seconds_ = 0;
    connecting_ = true;
    retryAt_ = 0;
    ::SetDlgItemTextW(Handle(), IDC_TARGET_PATH, target_.c_str());
    UpdateProgressTexts();
    sheet.EnableButton(kWizardBack, false);
    sheet.EnableButton(kWizardFinish, false);
    ::EnableWindow(Item(IDC_PAUSE), FALSE);
    firstProgress_ = true;
    speedMark_ = 0;
    announced_ = 0;
    itemEnded_ = false;
    workerAttempt_ = ++attempt_;
    const DWORD started = target_.empty() ? ERROR_INVALID_NAME : job_.Start(target_, false, item.url, itemSize_);
    if (started != 0)
        OnError(started);
}

// Runs on the worker's thread with the size the server announces, 0 when there is none. With 5000
// bytes expected and 4800 announced, stopping_ is set here at once, before the page's thread gets
// to OnStart and marks the item as failed.
void DownloadPage::Start(std::uint64_t amount, const wchar_t*)
{
    // The page's item does not change while its worker runs.
    const std::uint64_t exactSize = itemSize_;
    const bool mismatch = amount > 0 && exactSize > 0 && amount != exactSize;
    if (mismatch)
        stopping_ = true;
    PostReport([this, amount] {
        ShowPendingBytes();
        OnStart(amount);
    });
}

void DownloadPage::OnStart(std::uint64_t length)
{
    connecting_ = false;
    retryAt_ = 0;
    UpdateProgressTexts();
    sheet.EnableButton(kWizardBack, true);
    ::EnableWindow(Item(IDC_PAUSE), TRUE);
    sheet.EnableButton(kWizardFinish, false);
    DownloadQueueItem* item = CurrentItem();
    if (!item)
        return;
    unknownSize_ = item->size == 0;
    if (length == 0) {
        sizeCheckAtEnd_ = !unknownSize_;
        return;
    }
    announced_ = length;
    if (!unknownSize_) {
        sizeCheckAtEnd_ = false;
        CheckSize(true);
        return;
    }
    item->size = AsInt(length);
    sizeCheckAtEnd_ = true;
    itemSize_ = length;
    ::SendDlgItemMessageW(Handle(), IDC_ITEM_BAR, PBM_SETRANGE32, 0, AsInt(itemSize_));
    SetListItemText(list_, current_, 1, ByteSize(length));
    FitListColumns(list_, kUrlColumn);
    // The length takes the place of the share counted for the unknown size.
    unknownSize_ = false;
    overallTotal_ = overallTotal_ - std::min(overallTotal_, kUnknownItemShare) + length;
    ::SendDlgItemMessageW(Handle(), IDC_OVERALL_BAR, PBM_SETRANGE32, 0, AsInt(overallTotal_));
}

bool DownloadPage::CheckSize(bool stop)
{
    const DownloadQueueItem* item = CurrentItem();
    if (item && announced_ == static_cast<std::uint64_t>(item->size))
        return true;
    ItemFailed(LoadResString(IDS_WRONG_SIZE));
    if (stop) {
        stopping_ = true;
        EndItem();
    }
    return false;
}

void DownloadPage::ItemProgress(std::uint64_t value)
{
    // The first amount of an attempt becomes the starting mark of the speed. If it is 4,000,000
    // bytes and 200,000 follow, only the 200,000 count as gained.
    if (firstProgress_.exchange(false)) {
        PostReport([this, value] {
            speedMark_ = value;
            ShowItemBytes(value);
        });
        return;
    }
    // Later amounts are summed rather than posted one by one, so frequent reports cannot flood the
    // message queue.
    pendingBytes_ += value;
    if (pacer_.PostNow())
        PostWork(Handle(), [this] { ShowPendingBytes(); });
}

void DownloadPage::ShowPendingBytes()
{
    // Taking the sum and clearing it is one step, so bytes the worker adds meanwhile are left for
    // the next refresh.
    if (const std::uint64_t bytes = pendingBytes_.exchange(0))
        ShowItemBytes(bytes);
    // Also called when there were no bytes; otherwise a refresh already posted would keep the
    // pacer from allowing another.
    pacer_.Shown();
}

void DownloadPage::ShowItemBytes(std::uint64_t value)
{
    if (value > 0)
        connecting_ = false;
    itemBytes_ += value;
    receivedBytes_ += value;
    ::SendDlgItemMessageW(Handle(), IDC_ITEM_BAR, PBM_SETPOS, AsInt(itemBytes_), 0);
    std::uint64_t share = value;
    if (unknownSize_)
        share = announced_ > 0 ? value * kUnknownItemShare / announced_ : 0;
    overallDone_ += share;
    ::SendDlgItemMessageW(Handle(), IDC_OVERALL_BAR, PBM_SETPOS, AsInt(overallDone_), 0);
}

void DownloadPage::Finish(int)
{
    PostReport([this] {
        // The last bytes are shown first, so that the texts written at the end use the full count.
        ShowPendingBytes();
        OnFinish();
    });
}

void DownloadPage::OnFinish()
{
    const DownloadQueueItem* item = CurrentItem();
    if (itemEnded_ || !item)
        return;
    bool sizeMatches = announced_ == static_cast<std::uint64_t>(item->size);
    if (sizeCheckAtEnd_) {
        announced_ = FileSize64(target_);
        sizeMatches = CheckSize(false);
    }
    if (sizeMatches && VerifyMd5()) {
        // What arrived is the whole file, whether its size was known or not.
        if (itemSize_ == 0)
            itemSize_ = itemBytes_;
        UpdateProgressTexts();
        SetStatus(LoadResString(IDS_DOWNLOAD_FINISHED));
    }
    EndItem();
}

bool DownloadPage::VerifyMd5()
{
    const DownloadQueueItem* item = CurrentItem();
    if (!item)
        return false;
    const auto index = static_cast<std::size_t>(item->prerequisite);
    Prerequisite& prerequisite = sheet.manager.options.prerequisites[index];
    if (prerequisite.md5.empty()) {
        prerequisite.downloaded = true;
        return true;
    }
    sheet.EnableButton(kWizardBack, false);
    ::EnableWindow(Item(IDC_PAUSE), FALSE);
    active_ = false;
    ::SetDlgItemTextW(Handle(), IDC_TIME_LEFT, L"");
    SetStatus(LoadResString(IDS_CHECKING_INTEGRITY));
    const bool matches = FileMd5Matches(target_, prerequisite.md5, 0);
    if (matches) {
        prerequisite.downloaded = true;
    } else {
        ::DeleteFileW(target_.c_str());
        // Only the folders below the download folder can be this page's.
        RemoveFoldersUpTo(GetDirectory(target_), sheet.manager.queue.folder);
        ItemFailed(LoadResString(IDS_CORRUPT_FILE_REMOVED));
    }
    sheet.EnableButton(kWizardBack, true);
    ::EnableWindow(Item(IDC_PAUSE), TRUE);
    active_ = true;
    return matches;
}

void DownloadPage::Error(const wchar_t*, std::uint32_t code)
{
    PostReport([this, code] {
        ShowPendingBytes();
        OnError(code);
    });
}

void DownloadPage::OnError(std::uint32_t code)
{
    if (!active_ || itemEnded_)
        return;
    if (code == kDownloadEndedShort && shortRestarts_ < kShortRestartLimit) {
        ++shortRestarts_;
        // The downloader goes on with its partial file.
        overallDone_ -= std::min(overallDone_, itemBytes_);
        receivedBytes_ -= std::min(receivedBytes_, itemBytes_);
        RestartItem();
        return;
    }
    ::SetDlgItemTextW(Handle(), IDC_TIME_LEFT, L"");
    connecting_ = false;
    ItemFailed(FormatTextById(IDS_DOWNLOAD_ERROR, {DownloadErrorText(code)}));
    EndItem();
}

void DownloadPage::ItemFailed(const std::wstring& status)
{
    ++failed_;
    SetStatus(status);
    failures_.push_back(FormatTextById(IDS_DOWNLOAD_FAILURE_LINE, {name_, status}));
}

void DownloadPage::Retrying(int retry, int retries, int seconds)
{
    PostReport([this, retry, retries, seconds] {
        connecting_ = true;
        retry_ = retry;
        retries_ = retries;
        retryAt_ = ::GetTickCount() + static_cast<DWORD>(seconds) * 1000;
        UpdateProgressTexts();
    });
}

std::wstring DownloadPage::ConnectingText() const
{
    if (retryAt_ == 0)
        return LoadResString(IDS_DOWNLOAD_CONNECTING);
    const auto left = static_cast<int>(retryAt_ - ::GetTickCount());
    if (left <= 0)
        return LoadResString(IDS_DOWNLOAD_CONNECTING);
    // Whole seconds, rounded up: the wait never reads 0 while it lasts.
    return FormatTextById(IDS_DOWNLOAD_RETRYING, {(left + 999) / 1000, retry_, retries_});
}

bool DownloadPage::RoundHasUnknownSize()
{
    for (const DownloadQueueItem& item : sheet.manager.queue.items)
        if (item.size <= 0)
            return true;
    return false;
}

void DownloadPage::EndItem()
{
    // A download stopped for its size may still report its end.
    itemEnded_ = true;
    PollWorker();
}

bool DownloadPage::WorkerRunning() const
{
    return job_.ExitCode() == STILL_ACTIVE;
}

// Moves on only when the worker has exited, since the next item uses the same job_. It posts
// itself a message instead of blocking, so the page keeps handling its other messages.
void DownloadPage::PollWorker()
{
    if (WorkerRunning()) {
        PostForAttempt(kPollWorker);
        return;
    }
    shortRestarts_ = 0;
    // Restart has set -1 to wait for the old worker; the round now begins with the first item.
    if (current_ < 0) {
        current_ = 0;
        StartItem();
        return;
    }
    const int count = static_cast<int>(sheet.manager.queue.items.size());
    // Wraps at the end of the queue. With three items and a round started at 0, the index goes 0,
    // 1, 2 and back to 0, which ends the round.
    current_ = current_ + 1 >= count ? 0 : current_ + 1;
    if (current_ == roundStart_) {
        EndRound();
        return;
    }
    PostForAttempt(kPageRefresh);
}

// Starts the same item again: current_ does not change, and the message is repeated until the
// stopped worker has exited.
void DownloadPage::RestartItem()
{
    stopping_ = true;
    if (WorkerRunning()) {
        PostForAttempt(kRestartItem);
        return;
    }
    PostForAttempt(kPageRefresh);
}

void DownloadPage::EndRound()
{
    if (timerSet_)
        ::KillTimer(Handle(), kSpeedTimer);
    timerSet_ = false;
    ::SetDlgItemTextW(Handle(), IDC_TIME_LEFT, L"");
    ::SetDlgItemTextW(Handle(), IDC_TARGET_PATH, L"");
    ::EnableWindow(Item(IDC_PAUSE), FALSE);
    if (failed_ > 0) {
        // Each reason in full: the status column shows only its start.
        std::wstring text = LoadResString(IDS_DOWNLOADS_FAILED) + L"\n";
        for (const std::wstring& failure : failures_)
            text += L"\n" + failure;
        ShowMessageBox(Handle(), text, L"", MB_OK | MB_ICONERROR);
        returning_ = false;
        sheet.EnableButton(kWizardBack, true);
        return;
    }
    sheet.EnableButton(kWizardNext, true);
    if (::IsDlgButtonChecked(Handle(), IDC_AUTO_INSTALL) == BST_CHECKED)
        ::PostMessageW(Sheet(), WM_COMMAND, kWizardNext, 0);
}

void DownloadPage::Restart()
{
    FillList();
    // No row is current while the old worker winds down, so SetStatus writes nothing into the
    // fresh list.
    current_ = -1;
    stopping_ = true;
    roundStart_ = 0;
    PostForAttempt(kPollWorker);
}

void DownloadPage::TogglePause()
{
    paused_ = !paused_;
    if (!paused_) {
        ::SetDlgItemTextW(Handle(), IDC_PAUSE, LoadResString(IDS_PAUSE).c_str());
        // Speed is measured anew from here; otherwise the seconds before the pause would go on
        // counting in the average.
        speedMark_ = itemBytes_;
        seconds_ = 0;
        return;
    }
    ::SetDlgItemTextW(Handle(), IDC_PAUSE, LoadResString(IDS_RESUME).c_str());
    ::SetDlgItemTextW(Handle(), IDC_TIME_LEFT, L"");
    UpdateProgressTexts();
}

void DownloadPage::OnTimer()
{
    if (paused_ || !active_)
        return;
    ShowPendingBytes();
    // The speed is an average since the mark: 300,000 bytes gained at the third second give
    // 100,000 a second. On the first tick seconds_ is 0, which passes a speed of 0 and leaves the
    // time text empty.
    const std::uint64_t gained = itemBytes_ > speedMark_ ? itemBytes_ - speedMark_ : 0;
    UpdateTimeLeft(seconds_ == 0 ? 0 : gained / seconds_);
    UpdateProgressTexts();
    ++seconds_;
}

void DownloadPage::UpdateTimeLeft(std::uint64_t speed)
{
    // Stops at 0 when more bytes arrive than expected, as the unsigned difference would wrap to a
    // huge number.
    const std::uint64_t left = itemSize_ > itemBytes_ ? itemSize_ - itemBytes_ : 0;
    ::SetDlgItemTextW(Handle(), IDC_TIME_LEFT, FormatTimeLeft(left, speed).c_str());
}

void DownloadPage::UpdateProgressTexts()
{
    UpdateOverallText();
    const std::wstring status = UpdateItemText();
    SetStatus(status);
}

void DownloadPage::UpdateOverallText()
{
    // No total is shown that the sizes do not give.
    const std::wstring overall =
        RoundHasUnknownSize()
            ? FormatTextById(IDS_OVERALL_PROGRESS_UNKNOWN, {ByteSize(receivedBytes_)})
            : FormatTextById(IDS_OVERALL_PROGRESS,
                             {Percent(overallDone_, overallTotal_), ByteSize(overallDone_), ByteSize(overallTotal_)});
    ::SetDlgItemTextW(Handle(), IDC_OVERALL_TEXT, overall.c_str());
}

std::wstring DownloadPage::UpdateItemText()
{
    const auto show = [this](const std::wstring& text) {
        ::SetDlgItemTextW(Handle(), IDC_ITEM_TEXT, text.c_str());
    };
    if (paused_) {
        const std::wstring paused = LoadResString(IDS_DOWNLOAD_PAUSED);
        show(paused);
        return paused;
    }
    if (connecting_) {
        const std::wstring connecting = ConnectingText();
        show(connecting);
        return connecting;
    }
    if (itemSize_ == 0) {
        show(FormatTextById(IDS_ITEM_PROGRESS_UNKNOWN, {name_, ByteSize(itemBytes_)}));
        return ByteSize(itemBytes_);
    }
    if (itemBytes_ >= itemSize_) {
        show(LoadResString(IDS_ITEM_DOWNLOADED));
        return LoadResString(IDS_DOWNLOAD_FINISHED);
    }
    const int percent = Percent(itemBytes_, itemSize_);
    show(FormatTextById(IDS_ITEM_PROGRESS, {name_, percent, ByteSize(itemBytes_), ByteSize(itemSize_)}));
    return FormatText(L"%d%%", {percent});
}

void DownloadPage::SetStatus(const std::wstring& text)
{
    if (current_ >= 0) {
        SetListItemText(list_, current_, 2, text);
        FitListColumns(list_, kUrlColumn);
    }
}

// Lifts the lock for the page's own selection; the user's clicks are refused by HandlePageMessage.
void DownloadPage::SelectRow(int row)
{
    listLocked_ = false;
    SelectListItem(list_, row);
    listLocked_ = true;
}

LRESULT DownloadPage::OnWizardNext()
{
    returning_ = false;
    return sheet.manager.AnyOpenSite() ? 0 : IDD_PREREQ_INSTALL;
}

LRESULT DownloadPage::OnWizardBack()
{
    // The worker waits until the page comes back and restarts the round;
    // what it and the round's messages report meanwhile is ignored.
    paused_ = true;
    returning_ = true;
    // Only the page's number rises, not workerAttempt_, so whatever the old worker still reports
    // no longer matches.
    ++attempt_;
    return 0;
}

std::optional<LRESULT> DownloadPage::HandlePageMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case kPageRefresh:
    case kPollWorker:
    case kRestartItem:
        // Of a round that Back has ended.
        if (wParam != attempt_)
            return 0;
        if (message == kPageRefresh)
            StartItem();
        else if (message == kPollWorker)
            PollWorker();
        else
            RestartItem();
        return 0;
    case WM_TIMER:
        // Both timers arrive as WM_TIMER and are told apart by their ids.
        if (IsProgressRefreshTick(message, wParam)) {
            ShowPendingBytes();
            return 0;
        }
        if (wParam != kSpeedTimer)
            return std::nullopt;
        OnTimer();
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) != IDC_PAUSE || HIWORD(wParam) != BN_CLICKED)
            return std::nullopt;
        TogglePause();
        return 0;
    case WM_NOTIFY: {
        const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
        // Leaving the page or asking to cancel stops the speed display and makes OnError ignore
        // errors; FALSE lets the sheet go ahead.
        if (header.hwndFrom == Sheet() && (header.code == PSN_KILLACTIVE || header.code == PSN_QUERYCANCEL)) {
            active_ = false;
            return FALSE;
        }
        if (header.idFrom != IDC_DOWNLOAD_LIST || header.code != LVN_ITEMCHANGING || !listLocked_)
            return std::nullopt;
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
        // TRUE refuses the change. Only changes of state, such as selection, are refused, so
        // status texts can still be written while the list is locked.
        return (change.uChanged & LVIF_STATE) != 0 ? TRUE : FALSE;
    }
    case WM_DESTROY:
        // The worker must not wait for a page that has gone.
        stopping_ = true;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

std::vector<AnchoredControl> DownloadPage::ResizeMap() const
{
    // The list takes up the growth in both directions. What lies below it moves down, the bars and
    // texts widen, and the Pause button keeps to the lower right corner.
    return {{IDC_DOWNLOAD_LIST, SizeX | SizeY}, {IDC_OVERALL_TEXT, SizeX | MoveY}, {IDC_ITEM_TEXT, SizeX | MoveY},
            {IDC_OVERALL_BAR, SizeX | MoveY},   {IDC_ITEM_BAR, SizeX | MoveY},     {IDC_TIME_LEFT, SizeX | MoveY},
            {IDC_TARGET_PATH, SizeX | MoveY},   {IDC_AUTO_INSTALL, SizeX | MoveY}, {IDC_SAVING_TO, MoveY},
            {IDC_REMAINING_TIME, MoveY},        {IDC_PAUSE, MoveX | MoveY},        {IDC_HEADER_IMAGE, SizeX},
            {IDC_HEADER_LINE, SizeX}};
}
