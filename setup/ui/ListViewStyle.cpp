/*
 * Widens a list view's extended styles without dropping those it has.
 */
#include "setup/ui/ListViewStyle.h"

#include "setup/system/DllVersions.h"

#include <commctrl.h>

void SetListViewExStyle(HWND listView, DWORD extraStyles)
{
    // Read first because setting with a mask of 0 replaces the whole set.
    auto style = static_cast<DWORD>(::SendMessageW(listView, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
    style |= extraStyles | LVS_EX_FULLROWSELECT;
    if (IsComctl32Version580OrLater())
        style |= LVS_EX_LABELTIP;
    ::SendMessageW(listView, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, style);
}
