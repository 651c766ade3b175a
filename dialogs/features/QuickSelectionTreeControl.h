#pragma once
// The `QuickSelectionTree` control: the package's features with a check box
// each. Checked is present, empty absent, mixed local with something below
// not local throughout; a click on the box makes the feature and everything
// below it local, or absent.

#include "dialogs/drawing/CheckBoxImageList.h"
#include "dialogs/features/FeatureTreeControl.h"

// What the tree sends itself to toggle an item's feature (the item in the
// word parameter) once the click has changed the box.
constexpr UINT kToggleFeatureMessage = WM_USER + 100;

class QuickSelectionTreeControl final : public FeatureTreeControl {
public:
    explicit QuickSelectionTreeControl(DialogServices& services);

protected:
    void BuildImageLists() override;
    int PictureIndex(int displayState, bool caret) const override;
    void ShowDisplayState(HTREEITEM item, int displayState, bool caret) override;
    std::optional<LRESULT> HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnClick();
    void Toggle(HTREEITEM item);
    int StateImage(HTREEITEM item) const;
    void SetStateImage(HTREEITEM item, int image);

    CheckBoxImageList checkBoxes_;
};

// The check box of a display state.
int CheckBoxOfState(int displayState);
