/*
 * Loads a menu resource, tracks its first submenu and frees it again, doing nothing when the
 * resource cannot be loaded.
 */
#include "setup/ui/PopupMenu.h"

#include "core/ResourceData.h"

void ShowPopupMenu(HWND owner, unsigned menuId, POINT screen, UINT greyedEntry)
{
    const ResourceData resource = LoadResourceData(RT_MENU, menuId);
    HMENU menu = resource.data ? ::LoadMenuIndirectW(resource.data) : nullptr;
    if (!menu)
        return;
    // Belongs to the loaded menu, so destroying that menu frees it too.
    HMENU popup = ::GetSubMenu(menu, 0);
    if (greyedEntry != 0)
        ::EnableMenuItem(popup, greyedEntry, MF_BYCOMMAND | MF_GRAYED);
    ::TrackPopupMenu(popup, TPM_RIGHTBUTTON, screen.x, screen.y, 0, owner, nullptr);
    ::DestroyMenu(menu);
}
