#pragma once
// One row of a `ListBox`, `ComboBox` or `ListView` table, as the list
// controls show it.

#include <string>

struct ListItem {
    std::wstring Property;
    std::wstring Value;
    std::wstring Text;
};

struct ListViewItem : ListItem {
    std::wstring Binary_;
    // -1 until its icon is in the view's image list.
    int imageIndex = -1;
};
