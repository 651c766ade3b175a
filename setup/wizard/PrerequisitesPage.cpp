#include "setup/wizard/PrerequisitesPage.h"

#include "core/PathText.h"
#include "resources/StringIds.h"
#include "setup/prerequisites/PrerequisiteVersionText.h"
#include "setup/prerequisites/PrerequisitesManager.h"
#include "setup/system/DllVersions.h"
#include "setup/ui/ListColumns.h"
#include "setup/ui/ListViewItems.h"
#include "setup/ui/ListViewStyle.h"
#include "setup/ui/Messages.h"
#include "setup/ui/PopupMenu.h"
#include "setup/ui/ResourceStrings.h"
#include "setup/wizard/PrereqWizardSheet.h"

#include <commctrl.h>
#include <shlobj.h>
#include <windowsx.h>

namespace {

// The name takes what the version and the action leave.
constexpr int kNameColumn = 0;
// BIF_NEWDIALOGSTYLE needs COM initialised as a single-threaded apartment on the calling thread.
constexpr UINT kBrowseFlags = BIF_RETURNONLYFSDIRS | BIF_DONTGOBELOWDOMAIN | BIF_NEWDIALOGSTYLE | BIF_NONEWFOLDERBUTTON;

bool IsChecked(UINT state)
{
    // A list view keeps its check box as a state image: 1 is unchecked, 2 is checked, and 0 means
    // that the row has no box yet.
    return (state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
}

void SetCheckBox(HWND list, int item, bool checked)
{
    // The mask limits the change to the check box, so selection and focus stay as they are. The
    // list sends LVN_ITEMCHANGING for a real change before this call returns, so OnListNotify runs
    // inside it.
    LVITEMW entry{};
    entry.stateMask = LVIS_STATEIMAGEMASK;
    entry.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
    ::SendMessageW(list, LVM_SETITEMSTATE, item, reinterpret_cast<LPARAM>(&entry));
}

bool IsItemChecked(HWND list, int item)
{
    return IsChecked(static_cast<UINT>(::SendMessageW(list, LVM_GETITEMSTATE, item, LVIS_STATEIMAGEMASK)));
}

}  // namespace

PrerequisitesNextStep ChooseNextStep(int downloads, int sites, int installs) noexcept
{
    // The order of the tests is the priority: with 1 download, 2 sites and 3 installs the answer
    // is kNextDownload, and the installs wait until Update counts neither downloads nor sites.
    if (downloads > 0)
        return kNextDownload;
    if (sites > 0)
        return kNextOpenSites;
    if (installs > 0)
        return kNextInstall;
    return kNextNothing;
}

unsigned ActionTextId(int action) noexcept
{
    switch (action) {
    case kActionInstallFromPackage:
    case kActionInstallDownloaded:
        return IDS_ACTION_INSTALL;
    case kActionDownload:
        return IDS_ACTION_DOWNLOAD;
    case kActionOpenSite:
        return IDS_ACTION_OPEN_SITE;
    default:
        return IDS_ACTION_SKIP;
    }
}

PrerequisitesPage::PrerequisitesPage(PrereqWizardSheet& sheet) : PrerequisitesWizardPage(IDD_PREREQ_LIST, sheet, true)
{
}

void PrerequisitesPage::OnInitPage()
{
    list_ = Item(IDC_PREREQ_LIST);
    SetListViewExStyle(list_, LVS_EX_CHECKBOXES | (IsComctl32Version580OrLater() ? LVS_EX_DOUBLEBUFFER : 0));
    InsertListColumn(list_, 0, IDS_COLUMN_NAME, 0);
    InsertListColumn(list_, 1, IDS_COLUMN_VERSION, 0);
    InsertListColumn(list_, 2, IDS_COLUMN_ACTION, 0);
    FitListColumns(list_, kNameColumn);
    ::SetDlgItemTextW(Handle(), IDC_DOWNLOAD_FOLDER, sheet.manager.queue.folder.c_str());
}

LRESULT PrerequisitesPage::OnSetActive()
{
    // Fill must come first: it creates the rows with their indices, which Update then walks to
    // write the action column and to count the steps.
    Fill();
    Update();
    sheet.EnableButton(kWizardBack, sheet.welcomeShown || sheet.licenseShown);
    return 0;
}

// A row number is no index into the prerequisites, because Fill leaves out those that do not
// apply. If the second of three is left out, row 1 carries index 2. Use this mapping before
// touching the options or the manager.
std::size_t PrerequisitesPage::IndexOf(int item) const
{
    return static_cast<std::size_t>(ListItemData(list_, item));
}

void PrerequisitesPage::Fill()
{
    // Inserting rows and setting their boxes raises LVN_ITEMCHANGING. While the flag is set
    // OnListNotify lets these changes pass; otherwise the first mark of a new row could be taken
    // for the user unchecking it.
    filling_ = true;
    ::SendMessageW(list_, LVM_DELETEALLITEMS, 0, 0);
    const std::vector<Prerequisite>& prerequisites = sheet.manager.options.prerequisites;
    int row = 0;
    for (std::size_t i = 0; i < prerequisites.size(); ++i) {
        const int state = sheet.manager.GetState(i);
        if (state == kPrerequisiteNotApplicable)
            continue;
        const int item = InsertListItem(list_, row, prerequisites[i].name, static_cast<LPARAM>(i));
        SetListItemText(list_, item, 1, PrerequisiteVersionText(prerequisites[i], state));
        SetCheckBox(list_, item, prerequisites[i].checked);
        // Advances only for inserted rows, so the list has no gaps.
        ++row;
    }
    filling_ = false;
}

void PrerequisitesPage::Update()
{
    int downloads = 0;
    int installs = 0;
    int sites = 0;
    const int count = static_cast<int>(::SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0));
    for (int item = 0; item < count; ++item) {
        const std::size_t index = IndexOf(item);
        SetCheckBox(list_, item, sheet.manager.options.prerequisites[index].checked);
        const PrerequisiteAction action = sheet.manager.GetAction(index);
        if (action == kActionDownload)
            ++downloads;
        else if (action == kActionInstallFromPackage || action == kActionInstallDownloaded)
            ++installs;
        else if (action == kActionOpenSite)
            ++sites;
        SetListItemText(list_, item, 2, LoadResString(ActionTextId(action)));
    }
    nextStep_ = ChooseNextStep(downloads, sites, installs);
    ::EnableWindow(Item(IDC_BROWSE), downloads > 0);
    FitListColumns(list_, kNameColumn);
    ShowNextStep();
}

void PrerequisitesPage::ShowNextStep()
{
    // This text stays in place for kNextNothing, which picks no other.
    unsigned text = IDS_FINISH_TO_INSTALL_MAIN;
    switch (nextStep_) {
    case kNextDownload:
        text = IDS_NEXT_TO_DOWNLOAD;
        break;
    case kNextOpenSites:
        text = IDS_NEXT_TO_OPEN_SITES;
        break;
    case kNextInstall:
        text = IDS_NEXT_TO_INSTALL;
        break;
    case kNextNothing:
        break;
    }
    ::SetDlgItemTextW(Handle(), IDC_NEXT_STEP, LoadResString(text).c_str());
    if (nextStep_ == kNextNothing) {
        sheet.EnableButton(kWizardNext, false);
        sheet.EnableButton(kWizardFinish, true);
    } else {
        sheet.EnableButton(kWizardNext, true);
        sheet.EnableButton(kWizardBack, sheet.welcomeShown);
    }
}

bool PrerequisitesPage::MayUncheck(std::size_t index)
{
    const Prerequisite& prerequisite = sheet.manager.options.prerequisites[index];
    // The letter m makes a prerequisite mandatory, but one that is already present may be
    // unchecked all the same. A refusal shows its message here, so callers just give up the
    // change. They ask only when a mark is to be removed.
    if (prerequisite.options.find(L'm') == std::wstring::npos || prerequisite.state == kPrerequisitePresent)
        return true;
    ShowMessageBox(Handle(), LoadResString(IDS_PREREQUISITE_MANDATORY), L"", MB_OK | MB_ICONERROR);
    return false;
}

bool PrerequisitesPage::OnCheckChanging(int item, bool checked)
{
    const std::size_t index = IndexOf(item);
    // The page's own changes follow the prerequisite's mark.
    if (sheet.manager.options.prerequisites[index].checked == checked)
        return true;
    if (!checked && !MayUncheck(index))
        return false;
    // The list has not yet applied the change at this point. The refresh is therefore posted, not
    // called, so that Update runs after the new mark is in the list.
    sheet.manager.options.SetPrerequisiteChecked(index, checked);
    ::PostMessageW(Handle(), kPageRefresh, 0, 0);
    return true;
}

void PrerequisitesPage::SetItemChecked(int item, bool checked)
{
    const std::size_t index = IndexOf(item);
    if (!checked && !MayUncheck(index))
        return;
    // The options change before the box does: the notification raised by SetCheckBox then finds
    // both equal and passes. In the other order OnCheckChanging would treat it as a click and ask
    // MayUncheck a second time.
    sheet.manager.options.SetPrerequisiteChecked(index, checked);
    SetCheckBox(list_, item, checked);
    ::PostMessageW(Handle(), kPageRefresh, 0, 0);
}

std::optional<LRESULT> PrerequisitesPage::OnListNotify(const NMHDR& header)
{
    switch (header.code) {
    case LVN_ITEMCHANGING: {
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
        // Lets pass whatever is no switch of an existing box. Selecting a row changes other state
        // bits, so the masked XOR is 0; a new state image of 0 means that no box is shown. From
        // unchecked to checked the images 1 and 2 differ and the test goes on.
        if (filling_ || change.iItem < 0 || (change.uChanged & LVIF_STATE) == 0 ||
            ((change.uNewState ^ change.uOldState) & LVIS_STATEIMAGEMASK) == 0 ||
            (change.uNewState & LVIS_STATEIMAGEMASK) == 0)
            return FALSE;
        // The answer is inverted: TRUE tells the list view to prevent the change, FALSE to allow
        // it.
        return OnCheckChanging(change.iItem, IsChecked(change.uNewState)) ? FALSE : TRUE;
    }
    case NM_DBLCLK: {
        const int item = reinterpret_cast<const NMITEMACTIVATE&>(header).iItem;
        // The item is -1 for a double-click beside the rows.
        if (item >= 0)
            SetItemChecked(item, !IsItemChecked(list_, item));
        return 0;
    }
    default:
        return std::nullopt;
    }
}

void PrerequisitesPage::ShowContextMenu(POINT screen)
{
    const int item = ListItemAt(list_, screen);
    if (item < 0)
        return;
    // The entry of the item's present state cannot be chosen.
    ShowPopupMenu(Handle(), IDM_PREREQ_LIST, screen, IsItemChecked(list_, item) ? IDC_MENU_INSTALL : IDC_MENU_SKIP);
}

void PrerequisitesPage::OnBrowse()
{
    const std::wstring title = LoadResString(IDS_SELECT_DOWNLOAD_FOLDER);
    BROWSEINFOW browse{};
    browse.hwndOwner = Handle();
    browse.lpszTitle = title.c_str();
    browse.ulFlags = kBrowseFlags;
    PIDLIST_ABSOLUTE chosen = ::SHBrowseForFolderW(&browse);
    if (!chosen)
        return;
    wchar_t path[MAX_PATH] = L"";
    // The id list belongs to the caller and is freed before the result is tested, so that the
    // early return does not leak it. A chosen folder without a file system path leaves everything
    // as it was.
    const bool hasPath = ::SHGetPathFromIDListW(chosen, path) != FALSE;
    ::CoTaskMemFree(chosen);
    if (!hasPath || path[0] == L'\0')
        return;
    std::wstring folder = path;
    AddBackslash(folder);
    sheet.manager.queue.folder = folder;
    // Another folder may change which files count as downloaded, so every prerequisite is looked
    // at again, listed or not. Update follows because the actions, and with them the next step,
    // can differ afterwards.
    for (std::size_t i = 0; i < sheet.manager.options.prerequisites.size(); ++i)
        sheet.manager.UpdateDownloaded(i);
    ::SetDlgItemTextW(Handle(), IDC_DOWNLOAD_FOLDER, folder.c_str());
    Update();
}

void PrerequisitesPage::BuildDownloadQueue()
{
    PrerequisitesManager& manager = sheet.manager;
    // Emptied first, since the user can come back to this page and press Next again; the entries
    // would otherwise be queued twice. Each entry carries the index of its prerequisite.
    manager.queue.items.clear();
    for (std::size_t i = 0; i < manager.options.prerequisites.size(); ++i) {
        const Prerequisite& prerequisite = manager.options.prerequisites[i];
        if (manager.GetAction(i) == kActionDownload)
            manager.queue.Add(prerequisite.source, prerequisite.exactSize, static_cast<int>(i), prerequisite.folder);
    }
}

LRESULT PrerequisitesPage::OnWizardNext()
{
    // Returns the dialog id of the page to show. The queue is built only now, when the marks and
    // the folder are settled. For kNextNothing the Next button is disabled and lastNext_ keeps its
    // value.
    switch (nextStep_) {
    case kNextDownload:
        BuildDownloadQueue();
        lastNext_ = IDD_PREREQ_DOWNLOAD;
        break;
    case kNextOpenSites:
        lastNext_ = IDD_PREREQ_SITES;
        break;
    case kNextInstall:
        lastNext_ = IDD_PREREQ_INSTALL;
        break;
    case kNextNothing:
        break;
    }
    return lastNext_;
}

std::optional<LRESULT> PrerequisitesPage::HandlePageMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case kPageRefresh:
        Update();
        return 0;
    case WM_NOTIFY: {
        const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
        // Notifications of the page and the sheet have been answered by the base class; of the
        // rest only the list's matter here.
        if (header.idFrom != IDC_PREREQ_LIST)
            return std::nullopt;
        return OnListNotify(header);
    }
    case WM_CONTEXTMENU:
        if (reinterpret_cast<HWND>(wParam) != list_)
            return std::nullopt;
        ShowContextMenu({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_BROWSE:
            if (HIWORD(wParam) != BN_CLICKED)
                return std::nullopt;
            OnBrowse();
            return 0;
        case IDC_MENU_INSTALL:
        case IDC_MENU_SKIP: {
            // The menu command names no row, so it acts on the selected one, which a right click
            // has set. The search from -1 includes the first row.
            const int item = static_cast<int>(::SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
            if (item >= 0)
                SetItemChecked(item, LOWORD(wParam) == IDC_MENU_INSTALL);
            return 0;
        }
        default:
            return std::nullopt;
        }
    default:
        return std::nullopt;
    }
}

std::vector<AnchoredControl> PrerequisitesPage::ResizeMap() const
{
    // Only the list grows in height; the controls below it move down by the same amount and so
    // never overlap it.
    return {{IDC_PAGE_SUBTITLE, SizeX},        {IDC_PREREQ_LIST, SizeX | SizeY},
            {IDC_DOWNLOAD_FOLDER_LABEL, MoveY}, {IDC_DOWNLOAD_FOLDER, SizeX | MoveY},
            {IDC_BROWSE, MoveX | MoveY},        {IDC_NEXT_STEP, SizeX | MoveY},
            {IDC_HEADER_IMAGE, SizeX},          {IDC_HEADER_LINE, SizeX}};
}
