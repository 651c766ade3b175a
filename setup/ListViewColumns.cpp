/*
 * Wraps the list-view messages for adding a column, reading an item's data and setting a cell's
 * text. SendMessageW returns only after the list has handled the message, so the local structures
 * and strings live long enough.
 */
#include "setup/ListViewColumns.h"

#include "setup/ResourceStrings.h"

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
    // Zeroed, so the result is 0 when the list does not fill it in.
    LVITEMW entry{};
    entry.mask = LVIF_PARAM;
    entry.iItem = item;
    ::SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&entry));
    return entry.lParam;
}

void SetListItemText(HWND list, int item, int column, const std::wstring& text)
{
    // No mask is needed: LVM_SETITEMTEXTW takes the item from wParam and uses only the subitem and
    // the text.
    LVITEMW entry{};
    entry.iSubItem = column;
    entry.pszText = const_cast<wchar_t*>(text.c_str());
    ::SendMessageW(list, LVM_SETITEMTEXTW, item, reinterpret_cast<LPARAM>(&entry));
}
