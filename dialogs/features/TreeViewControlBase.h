#pragma once
// A control whose window is a tree view of the dialog.

#include "dialogs/controls/WindowControlBase.h"

class TreeViewControlBase : public WindowControlBase {
public:
    using WindowControlBase::WindowControlBase;

    // Without a border when the extended attributes ask for none.
    void GetStyles(DWORD& style, DWORD& exStyle) override;
    // The font of the control's text style.
    void Init() override;
};

namespace TreeViewExtAttribute {
constexpr int NoBorder = 0x2;
}  // namespace TreeViewExtAttribute
