#pragma once
// "ComboBox": the property's `ComboBox` rows in a drop-down list, with an
// edit field unless ComboList is set. A choice from the list writes the
// row's value to the property at once; a typed text is written when the
// dialog commits its values.

#include "dialogs/controls/ComboBoxControlBase.h"
#include "dialogs/controls/ListItemSources.h"

namespace ComboBoxAttribute {
constexpr int Sorted = 0x10000;
constexpr int ComboList = 0x20000;
}  // namespace ComboBoxAttribute

class ComboBoxControl final : public ComboBoxControlBase {
public:
    explicit ComboBoxControl(DialogServices& services);

    HWND Create(int left, int top, int width, int height) override;
    void Init() override;
    bool DdxLoad() override;
    bool DdxSave() override;
    bool UpdateFromProperty() override;

private:
    std::optional<LRESULT> HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSelectionChange();
    bool IsComboList();
    std::wstring PropertyValue();

    ComboBoxItemSource source_;
    // The items in the list's order: the list holds only their labels.
    std::vector<const ListItem*> rows_;
};

// Posted after a selection, so that the edit field shows the chosen value
// once the list has put the label there.
inline constexpr UINT kShowPropertyValue = WM_USER + 700;
