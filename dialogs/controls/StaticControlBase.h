#pragma once
// The controls that wrap a "STATIC" window. Each such window gets an id of its
// own from one process-wide counter, so that no two share one.

#include "dialogs/controls/WindowControlBase.h"

class StaticControlBase : public WindowControlBase {
public:
    using WindowControlBase::WindowControlBase;

    bool DisableOnCloseRequest() override { return false; }

protected:
    HWND CreateStaticWindow(const std::wstring& text, DWORD style, DWORD exStyle, int left, int top, int width,
                            int height);
};

// 100 for the first static window of the process, then one more each time.
int NextStaticControlId();
