/*
 * Asks whether to install a new instance or work on an installed one, and writes the answer into
 * the caller's InstanceOptions. SelectInstance first queries the installed products, since the
 * dialog lists only entries marked as installed, and then either preselects quietly or runs the
 * dialog. The two radio buttons switch the list on and off, and the list's selection governs the
 * OK button. Accept stores mode and selection; a cancelled dialog leaves both as they were.
 */
#include "setup/instances/InstanceDialog.h"

#include "core/ResourceModule.h"
#include "core/TextFormat.h"
#include "resources/StringIds.h"
#include "setup/ui/ListViewItems.h"
#include "setup/ui/ListViewStyle.h"
#include "setup/ui/Messages.h"
#include "setup/ui/ResourceStrings.h"
#include "setup/ui/SetupUi.h"
#include "window/DialogIcons.h"
#include "window/WindowCentring.h"

#include <commctrl.h>

namespace {

constexpr int kNameColumnWidth = 140;
constexpr int kLocationColumnWidth = 300;

void SelectItem(HWND list, int index, UINT state)
{
    LVITEMW item{};
    // The mask limits the change to the bits named in state; the item's other state bits stay.
    item.stateMask = state;
    item.state = state;
    ::SendMessageW(list, LVM_SETITEMSTATE, index, reinterpret_cast<LPARAM>(&item));
}

}  // namespace

std::optional<LRESULT> InstanceDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        Initialize();
        return TRUE;
    case WM_SIZE:
        resize_.Apply();
        // Follows the layout step, because the column is measured from the list's new client
        // width.
        FitLocationColumn();
        return 0;
    case WM_GETMINMAXINFO:
        resize_.LimitMinimum(*reinterpret_cast<MINMAXINFO*>(lParam));
        return 0;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // Selection changes of the list are the one notification handled here.
        if (header->idFrom != IDC_INSTANCE_LIST || header->code != LVN_ITEMCHANGED)
            return std::nullopt;
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        // Each notification tells of one row: a row that loses the selection disables OK, and a
        // row that gains it enables OK. Changes to text or other item data leave the button alone.
        if (change->uChanged & LVIF_STATE)
            ::EnableWindow(Item(IDOK), (change->uNewState & LVIS_SELECTED) != 0);
        return 0;
    }
    case WM_COMMAND:
        if (HIWORD(wParam) != BN_CLICKED)
            return std::nullopt;
        switch (LOWORD(wParam)) {
        case IDC_NEW_INSTANCE:
            ChooseNewInstance();
            return 0;
        case IDC_EXISTING_INSTANCE:
            ChooseInstalledInstance();
            return 0;
        case IDOK:
            Accept();
            return 0;
        case IDCANCEL:
            End(IDCANCEL);
            return 0;
        default:
            return std::nullopt;
        }
    default:
        return std::nullopt;
    }
}

// Fills the list before a radio button is chosen, because choosing the installed instance selects
// row 0, which must exist by then.
void InstanceDialog::Initialize()
{
    ::SetWindowTextW(Handle(), ui_.GetTitle().c_str());
    SetDialogIcons(Handle(), GetResourceModule(), IDI_SETUP);
    AddColumns();
    AddInstalledEntries();

    // With every entry installed there is no instance left to add, so the first radio button is
    // disabled and the second one is preset.
    const bool newPossible = IsNewInstancePossible(options_);
    ::EnableWindow(Item(IDC_NEW_INSTANCE), newPossible);
    // Only the label changes; Accept still stores this choice as NewInstance.
    if (options_.upgradeAll)
        ::SetDlgItemTextW(Handle(), IDC_NEW_INSTANCE, LoadResString(IDS_UPGRADE_ALL_INSTANCES).c_str());
    ::SetDlgItemTextW(Handle(), IDC_INSTANCE_TEXT,
                      FormatTextById(IDS_MULTIPLE_INSTANCES, {ui_.GetProductName()}).c_str());
    if (newPossible) {
        ::CheckRadioButton(Handle(), IDC_NEW_INSTANCE, IDC_EXISTING_INSTANCE, IDC_NEW_INSTANCE);
        // CheckRadioButton sends no BN_CLICKED, so the handler is called directly to bring the
        // list and the OK button in line.
        ChooseNewInstance();
    } else {
        ::CheckRadioButton(Handle(), IDC_NEW_INSTANCE, IDC_EXISTING_INSTANCE, IDC_EXISTING_INSTANCE);
        ChooseInstalledInstance();
    }
    ::EnableWindow(Item(IDOK), TRUE);
    CentreWindow(Handle());
    resize_.Init(Handle(),
                 {{IDC_INSTANCE_TEXT, SizeX},
                  {IDC_NEW_INSTANCE, SizeX},
                  {IDC_EXISTING_INSTANCE, SizeX},
                  {IDC_INSTANCE_LIST, SizeX | SizeY},
                  {IDOK, MoveX | MoveY},
                  {IDCANCEL, MoveX | MoveY}},
                 true);
    // Replaces the starting width of the second column; from here on WM_SIZE keeps it fitted.
    FitLocationColumn();
}

void InstanceDialog::AddColumns()
{
    HWND list = Item(IDC_INSTANCE_LIST);
    InsertListColumn(list, 0, IDS_PRODUCT_NAME, kNameColumnWidth);
    InsertListColumn(list, 1, IDS_INSTALL_LOCATION, kLocationColumnWidth);
    SetListViewExStyle(list, 0);
}

void InstanceDialog::AddInstalledEntries()
{
    HWND list = Item(IDC_INSTANCE_LIST);
    int row = 0;
    // Rows and entries count separately, since entries that are not installed get no row. With
    // entries 0 and 2 installed, rows 0 and 1 carry the values 0 and 2.
    for (std::size_t i = 0; i < options_.entries.size(); ++i) {
        InstanceEntry& entry = options_.entries[i];
        if (!entry.installed)
            continue;
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = row++;
        item.pszText = entry.productName.data();
        // The index into entries travels with the row, and Accept reads it back from there.
        item.lParam = static_cast<LPARAM>(i);
        // The second column is set through the index the list returns, which is where the row
        // really went.
        const auto index = static_cast<int>(::SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
        LVITEMW location{};
        location.iSubItem = 1;
        location.pszText = entry.installLocation.data();
        ::SendMessageW(list, LVM_SETITEMTEXTW, index, reinterpret_cast<LPARAM>(&location));
    }
}

// The list's selection survives being disabled, but it plays no part in this choice, so OK is
// enabled regardless of it.
void InstanceDialog::ChooseNewInstance()
{
    ::EnableWindow(Item(IDC_INSTANCE_LIST), FALSE);
    ::EnableWindow(Item(IDOK), TRUE);
}

void InstanceDialog::ChooseInstalledInstance()
{
    HWND list = Item(IDC_INSTANCE_LIST);
    ::EnableWindow(list, TRUE);
    ::SetFocus(list);
    // The first row is selected at once, so that OK has an instance to act on; this also happens
    // on each later click of the radio button.
    SelectItem(list, 0, LVIS_SELECTED | LVIS_FOCUSED);
    ::SendMessageW(list, LVM_ENSUREVISIBLE, 0, FALSE);
}

// Gives the location column what the name column leaves of the client width: at 460 pixels and a
// name column of 140, it gets 320. It reads the current name width, so a column the user has
// dragged is respected at the next resize.
void InstanceDialog::FitLocationColumn()
{
    HWND list = Item(IDC_INSTANCE_LIST);
    RECT client{};
    ::GetClientRect(list, &client);
    const auto nameWidth = static_cast<int>(::SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0));
    ::SendMessageW(list, LVM_SETCOLUMNWIDTH, 1, client.right - nameWidth);
}

void InstanceDialog::Accept()
{
    if (::IsDlgButtonChecked(Handle(), IDC_NEW_INSTANCE) == BST_CHECKED) {
        options_.mode = NewInstance;
        // An index left from an earlier choice must not remain beside NewInstance.
        options_.selected.reset();
        End(IDOK);
        return;
    }
    HWND list = Item(IDC_INSTANCE_LIST);
    // Starting at -1 searches from the first row on.
    const auto index = static_cast<int>(::SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    // Without a selected row the dialog stays open and the options stay unchanged.
    if (index < 0)
        return;
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    ::SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    // Takes the entry's index from the row's data, not the row number, which differs once an entry
    // before it was skipped.
    options_.selected = static_cast<std::size_t>(item.lParam);
    options_.mode = MaintainInstance;
    End(IDOK);
}

int SelectInstance(InstanceOptions& options, SetupUi& ui)
{
    // The query also fills in names, locations and versions, so it must come before both the quiet
    // choice and the dialog. It returns false when the command line made the choice, which
    // therefore skips the dialog too.
    if (options.entries.empty() || !QueryInstalledInstances(options))
        return 0;
    // A quiet run cannot ask, and it never reports a cancellation.
    if (!UiEnabled) {
        PreselectInstance(options);
        return 0;
    }
    ui.HidePreparing();
    InstanceDialog dialog(options, ui);
    return dialog.RunModal(::GetActiveWindow(), IDD_INSTANCES) == IDOK ? 0 : -1;
}
