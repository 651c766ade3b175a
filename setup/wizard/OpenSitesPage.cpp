#include "setup/wizard/OpenSitesPage.h"

#include "core/TextFormat.h"
#include "resources/StringIds.h"
#include "setup/prerequisites/PrerequisitesManager.h"
#include "setup/ui/ListColumns.h"
#include "setup/ui/ListViewItems.h"
#include "setup/ui/ListViewStyle.h"
#include "setup/ui/Messages.h"
#include "setup/ui/PopupMenu.h"
#include "setup/ui/ResourceStrings.h"
#include "setup/ui/SetupUi.h"
#include "setup/wizard/PrereqWizardSheet.h"

#include <commctrl.h>
#include <windowsx.h>

#include <cstring>

namespace {

// The URL takes what the name leaves.
constexpr int kUrlColumn = 1;
// The longest URL the system's Internet functions take.
constexpr int kMaxUrl = 2084;

}  // namespace

// Replaces the clipboard's contents and returns whether the text was placed. Once the clipboard is
// open, its old contents are gone even if a later step fails.
bool CopyTextToClipboard(HWND owner, const std::wstring& text)
{
    if (!::OpenClipboard(owner))
        return false;
    ::EmptyClipboard();
    // The terminating null is part of the block: "abc" takes 4 characters, 8 bytes.
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    bool placed = false;
    if (block) {
        if (void* target = ::GlobalLock(block)) {
            std::memcpy(target, text.c_str(), bytes);
            ::GlobalUnlock(block);
            // The clipboard owns the block once it takes it.
            placed = ::SetClipboardData(CF_UNICODETEXT, block) != nullptr;
        }
        // The block still belongs to this function if it could not be locked or the clipboard did
        // not take it.
        if (!placed)
            ::GlobalFree(block);
    }
    ::CloseClipboard();
    return placed;
}

OpenSitesPage::OpenSitesPage(PrereqWizardSheet& sheet) : PrerequisitesWizardPage(IDD_PREREQ_SITES, sheet, true) {}

void OpenSitesPage::OnInitPage()
{
    list_ = Item(IDC_DOWNLOAD_LIST);
    SetListViewExStyle(list_, 0);
    InsertListColumn(list_, 0, IDS_COLUMN_PREREQUISITE, 0);
    InsertListColumn(list_, kUrlColumn, IDS_COLUMN_URL, 0);
    FitListColumns(list_, kUrlColumn);
}

LRESULT OpenSitesPage::OnSetActive()
{
    PrerequisitesManager& manager = sheet.manager;
    ::SendMessageW(list_, LVM_DELETEALLITEMS, 0, 0);
    bool anyInstall = false;
    int row = 0;
    for (std::size_t i = 0; i < manager.options.prerequisites.size(); ++i) {
        const PrerequisiteAction action = manager.GetAction(i);
        anyInstall = anyInstall || action == kActionInstallFromPackage || action == kActionInstallDownloaded;
        if (action != kActionOpenSite)
            continue;
        const Prerequisite& prerequisite = manager.options.prerequisites[i];
        const int item = InsertListItem(list_, row++, prerequisite.name, static_cast<LPARAM>(i));
        SetListItemText(list_, item, kUrlColumn, prerequisite.source);
    }
    FitListColumns(list_, kUrlColumn);
    manager.OpenSites(nullptr);
    if (anyInstall) {
        ::SetDlgItemTextW(Handle(), IDC_SITES_NEXT_STEP, LoadResString(IDS_SITES_NEXT_TO_INSTALL).c_str());
        sheet.EnableButton(kWizardNext, true);
        sheet.EnableButton(kWizardFinish, false);
    } else {
        ::SetDlgItemTextW(Handle(), IDC_SITES_NEXT_STEP,
                          FormatTextById(IDS_FINISH_WHEN_SITES_DONE, {sheet.ui.GetProductName()}).c_str());
        sheet.EnableButton(kWizardNext, false);
        sheet.EnableButton(kWizardFinish, true);
    }
    return 0;
}

bool OpenSitesPage::OnWizardFinish()
{
    // The sites' prerequisites may have been installed by hand meanwhile.
    sheet.manager.Refresh();
    if (!sheet.manager.AnyWorkLeft())
        return true;
    // The count of pages before the list page serves as its zero-based index: with two pages ahead
    // of it, index 2 selects the third page.
    ShowMessageBox(Handle(), LoadResString(IDS_REQUIRED_STILL_MISSING), L"", MB_OK | MB_ICONERROR);
    ::SendMessageW(Sheet(), PSM_SETCURSEL, static_cast<WPARAM>(sheet.pagesBeforeList), 0);
    return false;
}

LRESULT OpenSitesPage::OnWizardBack()
{
    // Naming the list page's dialog takes the wizard there, whichever page came before this one.
    return IDD_PREREQ_LIST;
}

std::wstring OpenSitesPage::UrlOf(int item) const
{
    if (item < 0)
        return {};
    // Starts empty, so a read that fails yields no address. Text beyond 2083 characters is cut to
    // leave room for the null.
    wchar_t url[kMaxUrl] = L"";
    LVITEMW entry{};
    entry.iSubItem = kUrlColumn;
    entry.pszText = url;
    entry.cchTextMax = kMaxUrl;
    ::SendMessageW(list_, LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&entry));
    return url;
}

std::wstring OpenSitesPage::SelectedUrl() const
{
    // Starting at -1 searches from the first row. With nothing selected the result is -1 as well,
    // which UrlOf turns into an empty string.
    return UrlOf(static_cast<int>(::SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED)));
}

void OpenSitesPage::CopySelectedUrl() const
{
    const std::wstring url = SelectedUrl();
    if (!url.empty())
        CopyTextToClipboard(Handle(), url);
}

void OpenSitesPage::ShowContextMenu(POINT screen)
{
    // The menu's commands act on a row's address, so there is no menu beside the rows.
    if (ListItemAt(list_, screen) >= 0)
        ShowPopupMenu(Handle(), IDM_PREREQ_SITES, screen, 0);
}

std::optional<LRESULT> OpenSitesPage::HandlePageMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NOTIFY: {
        const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
        if (header.idFrom != IDC_DOWNLOAD_LIST || header.code != NM_DBLCLK)
            return std::nullopt;
        const std::wstring url = UrlOf(reinterpret_cast<const NMITEMACTIVATE&>(header).iItem);
        if (!url.empty())
            sheet.manager.OpenSite(url);
        return 0;
    }
    case WM_CONTEXTMENU:
        if (reinterpret_cast<HWND>(wParam) != list_)
            return std::nullopt;
        ShowContextMenu({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_MENU_OPEN_IN_BROWSER: {
            const std::wstring url = SelectedUrl();
            if (!url.empty())
                sheet.manager.OpenSite(url);
            return 0;
        }
        case IDC_MENU_COPY_URL:
            CopySelectedUrl();
            return 0;
        default:
            return std::nullopt;
        }
    default:
        return std::nullopt;
    }
}

std::vector<AnchoredControl> OpenSitesPage::ResizeMap() const
{
    return {{IDC_PAGE_SUBTITLE, SizeX},
            {IDC_DOWNLOAD_LIST, SizeX | SizeY},
            {IDC_SITES_NEXT_STEP, SizeX | MoveY},
            {IDC_HEADER_IMAGE, SizeX},
            {IDC_HEADER_LINE, SizeX}};
}
