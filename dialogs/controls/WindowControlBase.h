#pragma once
// A control that wraps one native child window of the dialog.

#include "dialogs/controls/ControlBase.h"

#include <string>

class WindowControlBase : public ControlBase {
public:
    using ControlBase::ControlBase;

    HWND NativeWindow() const { return native_; }

protected:
    // The window of the class in the dialog, with the class's base styles as
    // the control's attributes change them, the dialog's font and control id 0;
    // subclassed, so that it is the control's window. Null when it cannot be made.
    HWND CreateNativeWindow(const wchar_t* className, const std::wstring& text, DWORD style, DWORD exStyle,
                            int left, int top, int width, int height);

private:
    HWND native_ = nullptr;
};
