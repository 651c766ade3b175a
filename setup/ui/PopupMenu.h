#pragma once

#include <windows.h>

// The first submenu of the menu resource at the point (screen coordinates),
// tracked with the right button; its choice goes to the owner as WM_COMMAND.
// The greyed entry, when not 0, cannot be chosen.
void ShowPopupMenu(HWND owner, unsigned menuId, POINT screen, UINT greyedEntry);
