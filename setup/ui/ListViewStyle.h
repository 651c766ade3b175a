#pragma once

#include <windows.h>

// Adds the extra extended styles and full-row select to a list view, and
// label tips where the common controls have them (5.80 on).
void SetListViewExStyle(HWND listView, DWORD extraStyles);
