#pragma once
// Sorting a report-mode list view by one column's texts, with the sort mark
// in that column's header.

#include <windows.h>

#include <string>

enum class SortKind { Text, Number, Version, Date };

struct ListSortState {
    HWND view = nullptr;
    int column = 0;
    // 1 ascending, -1 descending.
    int direction = 1;
    SortKind kind = SortKind::Text;
    bool rightAligned = false;
};

// The column that shows the sort mark.
struct ListSortMark {
    int column = 0;
    bool rightAligned = false;
};

// Below 0, 0 or above 0 as the first text sorts before, with or after the
// second, ascending.
int CompareSortTexts(SortKind kind, const std::wstring& first, const std::wstring& second);

// Moves the mark from the previous column to the sorted one, with image 0
// (ascending) or 1 of the header's image list, and sorts the items, which
// their data tells apart; the sorted column is then the marked one.
void SortListView(const ListSortState& state, ListSortMark& mark);
