#pragma once
// The report-view lists of the bootstrapper's dialogs and wizard pages:
// columns, items that keep an index in their data, and their texts.

#include <windows.h>

#include <string>

// Appends a left-aligned report column titled with the string of the id.
void InsertListColumn(HWND list, int index, unsigned titleId, int width);
// The new item's index.
int InsertListItem(HWND list, int row, const std::wstring& text, LPARAM data);
LPARAM ListItemData(HWND list, int item);
void SetListItemText(HWND list, int item, int column, const std::wstring& text);
// Selects and focuses the item and scrolls it into view; -1 clears the selection.
void SelectListItem(HWND list, int item);
// The item under the point in screen coordinates, or -1.
int ListItemAt(HWND list, POINT screen);
