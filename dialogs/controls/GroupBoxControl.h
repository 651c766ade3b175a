#pragma once
// "GroupBox": a frame with a caption around other controls.

#include "dialogs/controls/ButtonControlBase.h"

class GroupBoxControl final : public ButtonControlBase {
public:
    using ButtonControlBase::ButtonControlBase;

    HWND Create(int left, int top, int width, int height) override
    {
        // Disabled until its attributes enable it.
        return CreateButtonWindow(WS_CHILD | WS_DISABLED | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_GROUP | BS_GROUPBOX,
                                  WS_EX_TRANSPARENT, left, top, width, height);
    }
    bool UsesParentBackground() override { return true; }
};
