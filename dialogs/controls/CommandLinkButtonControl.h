#pragma once
// "CommandLinkButton": a command link with its help text as the note on
// Windows 6.0 and later; on Windows 5.1 with visual styles a left-aligned
// button with an arrow icon; before, a plain button. Always in the larger
// command-link font before 6.0. A click runs the `ControlEvent` rows.

#include "dialogs/controls/ButtonControlBase.h"

class CommandLinkButtonControl final : public ButtonControlBase {
public:
    using ButtonControlBase::ButtonControlBase;

    HWND Create(int left, int top, int width, int height) override;
    void Init() override;
    void MakeDefault() override;
    bool HasToolTip() override;
    bool AllowsStylePrefix() override { return false; }
    bool TextIsImageName() override { return HasImageAttribute(); }
    bool UsesParentBackground() override { return true; }
    // At the left, centred vertically within a margin of at most 7 pixels.
    void GetImageListLayout(int iconWidth, int iconHeight, RECT& margins, UINT& alignment) override;

protected:
    bool TakesClicks() override { return true; }
    void OnClick() override;
};
