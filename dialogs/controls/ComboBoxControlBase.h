#pragma once
// The combo controls' common part: a "COMBOBOX" window in the text style's font.

#include "dialogs/controls/WindowControlBase.h"

class ComboBoxControlBase : public WindowControlBase {
public:
    using WindowControlBase::WindowControlBase;

    void Init() override;

protected:
    HWND CreateCombo(const wchar_t* caption, DWORD style, int left, int top, int width, int height);
    // The reflected selection change of the control's own window.
    bool IsOwnSelectionChange(UINT message, WPARAM wParam, LPARAM lParam);
};
