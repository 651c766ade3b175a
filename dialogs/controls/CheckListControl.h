#pragma once
// "CheckList": the property's `ListBox` rows with check boxes; the checked
// items' values are the property's value. Items are never shown selected.

#include "dialogs/controls/ListViewControlBase.h"

class CheckListControl final : public ListViewControlBase {
public:
    explicit CheckListControl(DialogServices& services);

    HWND Create(int left, int top, int width, int height) override;
    void Init() override;
    bool DdxLoad() override;
    // The check state.
    bool IsItemSelected(int item) override;
    void SelectItem(int item, bool checked) override;

private:
    std::vector<int> SelectedRows() override;
    std::optional<LRESULT> OnListNotify(const NMHDR& header) override;

    ListBoxItemSource source_;
};
