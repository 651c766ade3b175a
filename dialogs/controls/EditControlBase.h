#pragma once
// The edit controls' common part: an "EDIT" window that shows the property
// and writes what the user typed to it only when the dialog commits its
// values. The first number prefix of the text limits its length.

#include "dialogs/controls/WindowControlBase.h"

namespace EditExtAttribute {
constexpr int ReadOnly = 1;
}

// WS_CHILD, WS_CLIPSIBLINGS, WS_CLIPCHILDREN, WS_TABSTOP, ES_AUTOHSCROLL.
inline constexpr DWORD kEditStyle = 0x46010080;

class EditControlBase : public WindowControlBase {
public:
    using WindowControlBase::WindowControlBase;

    void GetStyles(DWORD& style, DWORD& exStyle) override;
    void Init() override;
    bool UpdateFromProperty() override;
    bool DdxSave() override;

protected:
    HWND CreateEdit(DWORD style, int left, int top, int width, int height);
    // The window's text becomes the property's value.
    void PublishWindowText();
};
