#pragma once
// Report columns as wide as their texts, in whatever language: each fits its
// title and its widest entry, and one column takes what is left of the list.

#include <windows.h>

#include <vector>

// The widths for the needed ones in a list of the client width: the stretch
// column gets the rest when they need less; wider lists scroll instead of
// cutting a text.
std::vector<int> FittedColumnWidths(std::vector<int> needed, int clientWidth, int stretchColumn);

// Sizes the list's columns to their current texts; call again when they change.
void FitListColumns(HWND list, int stretchColumn);
