/*
 * Wraps the list view messages for columns, items, selection and hit testing. Each function fills
 * a structure on the stack and sends it, which works because SendMessage returns only after the
 * list has handled it.
 */
#include "setup/ui/ListViewItems.h"

#include "setup/ui/ResourceStrings.h"

#include <commctrl.h>

void InsertListColumn(HWND list, int index, unsigned titleId, int width)
{
    std::wstring title = LoadResString(titleId);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.fmt = LVCFMT_LEFT;
    column.pszText = title.data();
    column.cx = width;
    ::SendMessageW(list, LVM_INSERTCOLUMNW, index, reinterpret_cast<LPARAM>(&column));
}

LPARAM ListItemData(HWND list, int item)
{
    LVITEMW entry{};
    entry.mask = LVIF_PARAM;
    entry.iItem = item;
    ::SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&entry));
    // Stays 0 when the list has no such item, which cannot be told from a stored 0.
    return entry.lParam;
}

void SetListItemText(HWND list, int item, int column, const std::wstring& text)
{
    LVITEMW entry{};
    // This message takes the item from its first parameter and only the column from the structure.
    entry.iSubItem = column;
    entry.pszText = const_cast<wchar_t*>(text.c_str());
    ::SendMessageW(list, LVM_SETITEMTEXTW, item, reinterpret_cast<LPARAM>(&entry));
}

int InsertListItem(HWND list, int row, const std::wstring& text, LPARAM data)
{
    LVITEMW entry{};
    entry.mask = LVIF_TEXT | LVIF_PARAM;
    entry.iItem = row;
    entry.pszText = const_cast<wchar_t*>(text.c_str());
    entry.lParam = data;
    // A sorted list may place the item elsewhere than the row asked for, so later calls need this
    // index; it is -1 on failure.
    return static_cast<int>(::SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&entry)));
}

void SelectListItem(HWND list, int item)
{
    LVITEMW state{};
    // The mask names the bits to change, so a state of 0 clears both. Item -1 addresses all items
    // at once.
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = item >= 0 ? LVIS_SELECTED | LVIS_FOCUSED : 0;
    ::SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&state));
    if (item >= 0)
        ::SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(item), FALSE);
}

int ListItemAt(HWND list, POINT screen)
{
    LVHITTESTINFO hit{};
    hit.pt = screen;
    ::ScreenToClient(list, &hit.pt);
    const int item = static_cast<int>(::SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    // A point beside the items sets other flags and gives -1.
    return (hit.flags & LVHT_ONITEM) != 0 ? item : -1;
}
