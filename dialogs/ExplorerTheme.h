#pragma once
// The explorer look of list views on Windows 6.0 and later.

#include <windows.h>

// False when the visual-styles library has no theme function, so that the
// view gets none of the look.
bool SetExplorerTheme(HWND window);
