#pragma once
// The big and small icons of a dialog's caption and taskbar button.

#include <windows.h>

// The icon resource of the module at the system's icon and small-icon sizes.
void SetDialogIcons(HWND window, HMODULE module, UINT iconId) noexcept;
