#include "setup/wizard/InstallPage.h"

#include "core/MessageWait.h"
#include "core/TextFormat.h"
#include "resources/StringIds.h"
#include "setup/prerequisites/PrerequisitesManager.h"
#include "setup/system/SystemErrorText.h"
#include "setup/ui/ListColumns.h"
#include "setup/ui/ListViewItems.h"
#include "setup/ui/ListViewStyle.h"
#include "setup/ui/ResourceStrings.h"
#include "setup/wizard/PrereqWizardSheet.h"
#include "window/PostedWork.h"

#include <commctrl.h>

namespace {

// The name takes what the status leaves.
constexpr int kNameColumn = 0;
constexpr int kStatusColumn = 1;

}  // namespace

InstallPage::InstallPage(PrereqWizardSheet& sheet) : PrerequisitesWizardPage(IDD_PREREQ_INSTALL, sheet, true) {}

InstallPage::~InstallPage()
{
    WaitForWorker();
}

void InstallPage::WaitForWorker()
{
    // The worker may send a message to a window of this thread; a wait that served none would then
    // never end.
    if (worker_)
        WaitServingSentMessages({worker_.Get()}, INFINITE);
    worker_.Reset();
}

void InstallPage::OnInitPage()
{
    ::CheckDlgButton(Handle(), IDC_AUTO_FINISH, BST_CHECKED);
    list_ = Item(IDC_INSTALL_LIST);
    SetListViewExStyle(list_, 0);
    InsertListColumn(list_, kNameColumn, IDS_INSTALL_COLUMN_NAME, 0);
    InsertListColumn(list_, kStatusColumn, IDS_INSTALL_COLUMN_STATUS, 0);
    FitListColumns(list_, kNameColumn);
}

void InstallPage::SetStatus(int row, const std::wstring& text)
{
    SetListItemText(list_, row, kStatusColumn, text);
    FitListColumns(list_, kNameColumn);
}

LRESULT InstallPage::OnSetActive()
{
    sheet.EnableButton(kWizardFinish, false);
    sheet.EnableButton(kWizardBack, false);
    sheet.EnableButton(kWizardNext, false);
    ::EnableWindow(Item(IDC_AUTO_FINISH), TRUE);
    ::SendDlgItemMessageW(Handle(), IDC_RESULT_ICON, STM_SETICON,
                          reinterpret_cast<WPARAM>(::LoadIconW(nullptr, IDI_INFORMATION)), 0);
    ::SetDlgItemTextW(Handle(), IDC_ITEM_TEXT, L"");

    PrerequisitesManager& manager = sheet.manager;
    listLocked_ = false;
    ::SendMessageW(list_, LVM_DELETEALLITEMS, 0, 0);
    const std::wstring pending = LoadResString(IDS_INSTALL_PENDING);
    int row = 0;
    for (std::size_t i = 0; i < manager.options.prerequisites.size(); ++i) {
        const PrerequisiteAction action = manager.GetAction(i);
        if (action != kActionInstallFromPackage && action != kActionInstallDownloaded)
            continue;
        const int item = InsertListItem(list_, row++, manager.options.prerequisites[i].name, static_cast<LPARAM>(i));
        SetListItemText(list_, item, 1, pending);
    }
    FitListColumns(list_, kNameColumn);
    listLocked_ = true;
    current_ = 0;
    hadError_ = false;

    // A run of an earlier visit has ended: its end enabled Back.
    WaitForWorker();
    if (manager.PrepareInstalls(false) != 0) {
        sheet.cancelled = true;
        ::PostMessageW(Sheet(), WM_COMMAND, IDCANCEL, 0);
        return 0;
    }
    // The extraction's progress dialog ran a message loop of its own while
    // the page was coming up, so the title posted before it is lost.
    sheet.SetTitle();
    manager.runner.rebootPending = false;
    manager.runner.rebootDeclined = false;
    manager.runner.sink = this;
    // The active window once the extraction's dialog has gone, which may be none.
    manager.runner.owner = Sheet();
    worker_.Reset(::CreateThread(nullptr, 0, PrereqInstallRunner::ThreadProc, &manager.runner, 0, nullptr));
    if (!worker_)
        OnRunnerDone();
    return 0;
}

void InstallPage::SelectRow(int row)
{
    listLocked_ = false;
    SelectListItem(list_, row);
    listLocked_ = true;
}

void InstallPage::SetItemText(const wchar_t* text)
{
    PostWork(Handle(), [this, row = current_, path = std::wstring(text ? text : L"")] {
        const std::size_t index = static_cast<std::size_t>(ListItemData(list_, row));
        const std::wstring& name = sheet.manager.options.prerequisites[index].name;
        ::SetDlgItemTextW(Handle(), IDC_ITEM_TEXT, FormatTextById(IDS_INSTALLING_FROM, {name, path}).c_str());
        SelectRow(row);
        SetStatus(row, LoadResString(IDS_INSTALL_RUNNING));
    });
}

void InstallPage::ItemProgress(std::uint64_t)
{
    PostWork(Handle(), [this, row = current_] { SetStatus(row, LoadResString(IDS_INSTALL_DONE)); });
    ++current_;
}

void InstallPage::Error(const wchar_t*, std::uint32_t code)
{
    hadError_ = true;
    PostWork(Handle(), [this, row = current_, code] {
        SetStatus(row, FormatTextById(IDS_INSTALL_ERROR, {FormatSystemError(code)}));
    });
    ++current_;
}

bool InstallPage::IsCancelled()
{
    return closed_ || sheet.manager.mustStop;
}

void InstallPage::Finish(int)
{
    ::PostMessageW(Handle(), kPageRefresh, 0, 0);
}

void InstallPage::ShowResult(unsigned textId, bool error)
{
    if (error)
        ::SendDlgItemMessageW(Handle(), IDC_RESULT_ICON, STM_SETICON,
                              reinterpret_cast<WPARAM>(::LoadIconW(nullptr, IDI_ERROR)), 0);
    ::SetDlgItemTextW(Handle(), IDC_ITEM_TEXT, LoadResString(textId).c_str());
}

// Runs on the page's thread and tests the outcomes in order: a declined restart, a failed
// installer, work still left, success. Only success enables Finish.
void InstallPage::OnRunnerDone()
{
    PrerequisitesManager& manager = sheet.manager;
    if (manager.runner.rebootDeclined) {
        ::SendMessageW(Sheet(), PSM_PRESSBUTTON, PSBTN_FINISH, 0);
        sheet.cancelled = true;
        return;
    }
    ::SetFocus(list_);
    SelectRow(-1);
    const bool autoFinish = ::IsDlgButtonChecked(Handle(), IDC_AUTO_FINISH) == BST_CHECKED;
    ::CheckDlgButton(Handle(), IDC_AUTO_FINISH, BST_UNCHECKED);
    ::EnableWindow(Item(IDC_AUTO_FINISH), FALSE);
    if (hadError_) {
        ShowResult(IDS_INSTALLS_FAILED, true);
        sheet.EnableButton(kWizardBack, true);
        return;
    }
    // An installer that reported no error may still have left its prerequisite missing, so the
    // state is refreshed before it is judged.
    manager.Refresh();
    if (manager.AnyWorkLeft()) {
        ShowResult(IDS_INSTALLS_LEFT_MISSING, true);
        sheet.EnableButton(kWizardFinish, false);
        sheet.EnableButton(kWizardBack, true);
        return;
    }
    sheet.EnableButton(kWizardBack, true);
    sheet.EnableButton(kWizardFinish, true);
    ShowResult(IDS_INSTALLS_SUCCEEDED, false);
    if (autoFinish)
        ::SendMessageW(Sheet(), PSM_PRESSBUTTON, PSBTN_FINISH, 0);
}

LRESULT InstallPage::OnWizardBack()
{
    return IDD_PREREQ_LIST;
}

std::optional<LRESULT> InstallPage::HandlePageMessage(UINT message, WPARAM, LPARAM lParam)
{
    switch (message) {
    case kPageRefresh:
        OnRunnerDone();
        return 0;
    case WM_DESTROY:
        closed_ = true;
        return std::nullopt;
    case WM_NOTIFY: {
        const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
        if (header.idFrom != IDC_INSTALL_LIST || header.code != LVN_ITEMCHANGING || !listLocked_)
            return std::nullopt;
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
        // TRUE refuses the change. Only a flip of the selected or focused bit counts: from 0 to 3
        // is refused, while from selected (2) to selected and cut (6) differs by 4 and passes.
        const bool selectionChanges = (change.uChanged & LVIF_STATE) != 0 &&
                                      ((change.uNewState ^ change.uOldState) & (LVIS_SELECTED | LVIS_FOCUSED)) != 0;
        return selectionChanges ? TRUE : FALSE;
    }
    default:
        return std::nullopt;
    }
}

std::vector<AnchoredControl> InstallPage::ResizeMap() const
{
    return {{IDC_INSTALL_LIST, SizeX | SizeY}, {IDC_RESULT_ICON, MoveY},  {IDC_ITEM_TEXT, SizeX | MoveY},
            {IDC_AUTO_FINISH, SizeX | MoveY},  {IDC_HEADER_IMAGE, SizeX}, {IDC_HEADER_LINE, SizeX}};
}
