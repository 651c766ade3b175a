#pragma once
// "RadioButton": one button of a radio button group, made by the dialog from
// the group's records. It takes the group's attributes, and its clicks go to
// the group.

#include "dialogs/controls/ButtonControlBase.h"

class RadioButtonControl final : public ButtonControlBase {
public:
    using ButtonControlBase::ButtonControlBase;

    HWND Create(int left, int top, int width, int height) override
    {
        return CreateButtonWindow(
            WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP | BS_MULTILINE | BS_AUTORADIOBUTTON, 0, left,
            top, width, height);
    }
    void Init() override
    {
        ButtonControlBase::Init();
        LoadNamedImage();
    }
    int GetAttributes() override;
    int GetExtAttributes() override;
    bool AllowsStylePrefix() override { return !HasImageAttribute(); }
    bool TextIsImageName() override { return HasImageAttribute(); }
    bool UsesParentBackground() override { return true; }

protected:
    bool TakesClicks() override { return true; }
    void OnClick() override;
};
