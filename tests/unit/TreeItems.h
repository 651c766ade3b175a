#pragma once
// Reading a tree view back in the feature-tree tests.

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

// Each item's text, two blanks deeper per level, "+" after an expanded item.
std::vector<std::wstring> TreeOutline(HWND tree);
int ItemImage(HWND tree, HTREEITEM item);
// A point in the item's picture and one in its text, in client coordinates.
POINT PicturePoint(HWND tree, HTREEITEM item);
POINT TextPoint(HWND tree, HTREEITEM item);
// In the state picture left of a 16-pixel picture.
POINT StatePicturePoint(HWND tree, HTREEITEM item);
// A left click as the mouse gives it: the button goes down at the point, with
// the cursor there, and comes up again.
void ClickAt(HWND tree, POINT point);
