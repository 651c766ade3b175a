#pragma once

#include <windows.h>

#include <string>

// Appends a left-aligned report column titled with the string of the id.
void InsertListColumn(HWND list, int index, unsigned titleId, int width);
// The item's lParam, which the lists of the bootstrapper keep an index in.
LPARAM ListItemData(HWND list, int item);
void SetListItemText(HWND list, int item, int column, const std::wstring& text);
