#pragma once
// The items of a list view in another process: its texts and check boxes go
// through memory the harness borrows in that process.

#include "tests/harness/Window.h"

#include <string>
#include <vector>

int ListViewCount(const Window& list);
std::wstring ListViewText(const Window& list, int item, int column);
// Each row's texts of the first columns.
std::vector<std::vector<std::wstring>> ListViewRows(const Window& list, int columns);
bool ListViewChecked(const Window& list, int item);
// As a click on the check box does it: the list's owner may veto the change.
bool SetListViewChecked(const Window& list, int item, bool checked);
// Selects and focuses the item only.
bool SelectListViewItem(const Window& list, int item);
