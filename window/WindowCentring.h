#pragma once
// Centring a window over its owner, or on the work area of its monitor when it
// has no visible owner; the window is kept inside that work area.

#include <windows.h>

// The top-left corner that centres the window rectangle on the reference
// rectangle, moved as little as needed to keep it inside the work area.
POINT CentredPosition(const RECT& window, const RECT& reference, const RECT& workArea) noexcept;

void CentreWindow(HWND window) noexcept;
