#pragma once
// The controls that show a link: a "STATIC" window taken over by the
// framework's hyperlink window, which draws the label and opens the URL.

#include "dialogs/controls/WindowControlBase.h"
#include "window/Hyperlink.h"

class LinkControlBase : public WindowControlBase {
public:
    using WindowControlBase::WindowControlBase;

    // The style's font, when the text names one; a link that is opened keeps
    // its colour.
    void Init() override;
    void SetText(const std::wstring& text) override { link_.SetLabel(text); }

    const HyperlinkWindow& Link() const { return link_; }

protected:
    HWND CreateLinkWindow(DWORD style, int left, int top, int width, int height);

    HyperlinkWindow link_;
};
