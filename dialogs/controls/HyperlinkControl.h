#pragma once
// "Hyperlink": the label of the text's anchor; a click opens its URL.

#include "dialogs/controls/LinkControlBase.h"

class HyperlinkControl final : public LinkControlBase {
public:
    using LinkControlBase::LinkControlBase;

    HWND Create(int left, int top, int width, int height) override
    {
        return CreateLinkWindow(WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP, left, top, width, height);
    }
    void Init() override;
    bool UsesParentBackground() override;
};
