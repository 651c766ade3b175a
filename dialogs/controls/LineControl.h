/*
 * A static window drawn by the system from its style bits alone, so the class adds no Init or
 * painting and declines tooltips and the style prefix.
 */
#pragma once
// "Line": an etched horizontal line.

#include "dialogs/controls/StaticControlBase.h"

class LineControl final : public StaticControlBase {
public:
    using StaticControlBase::StaticControlBase;

    HWND Create(int left, int top, int width, int height) override
    {
        return CreateStaticWindow(L"Line", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | SS_ETCHEDHORZ | SS_SUNKEN,
                                  0, left, top, width, height);
    }
    bool HasToolTip() override { return false; }
    bool AllowsStylePrefix() override { return false; }
};
