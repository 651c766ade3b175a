#pragma once
// The `SelectionTree` control: the package's features with a picture of each
// one's state; a click on a picture opens the menu of the states the
// installer allows for that feature.

#include "dialogs/features/FeatureTreeControl.h"

class SelectionTreeControl final : public FeatureTreeControl {
public:
    explicit SelectionTreeControl(DialogServices& services);

protected:
    int PictureIndex(int displayState, bool caret) const override;
    std::optional<LRESULT> HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // Null when the click is not on an item's picture.
    std::optional<LRESULT> OnLeftButtonDown(LPARAM lParam);
    void ShowStateMenu(HTREEITEM item);
    LRESULT OnMenuCommand(int command);
};
