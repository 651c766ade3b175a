#pragma once
// "PushButton": a click runs the control's `ControlEvent` rows.

#include "dialogs/controls/ButtonControlBase.h"

class PushButtonControl final : public ButtonControlBase {
public:
    using ButtonControlBase::ButtonControlBase;

    HWND Create(int left, int top, int width, int height) override
    {
        return CreateButtonWindow(WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP | BS_MULTILINE, 0, left,
                                  top, width, height);
    }
    void Init() override;
    void MakeDefault() override;
    bool AllowsStylePrefix() override { return !HasImageAttribute(); }
    bool TextIsImageName() override { return HasImageAttribute(); }
    bool UsesParentBackground() override { return true; }

protected:
    bool TakesClicks() override { return true; }
    void OnClick() override;
};

// Makes the button the dialog's default, with the style of a default button.
void MakeDefaultButton(HWND dialog, HWND button, DWORD defaultStyle);
