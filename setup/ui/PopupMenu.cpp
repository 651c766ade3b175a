#include "setup/ui/PopupMenu.h"

#include "core/ResourceModule.h"

void ShowPopupMenu(HWND owner, unsigned menuId, POINT screen, UINT greyedEntry)
{
    HMENU menu = ::LoadMenuW(GetResourceModule(), MAKEINTRESOURCEW(menuId));
    if (!menu)
        return;
    HMENU popup = ::GetSubMenu(menu, 0);
    if (greyedEntry != 0)
        ::EnableMenuItem(popup, greyedEntry, MF_BYCOMMAND | MF_GRAYED);
    ::TrackPopupMenu(popup, TPM_RIGHTBUTTON, screen.x, screen.y, 0, owner, nullptr);
    ::DestroyMenu(menu);
}
