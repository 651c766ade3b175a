#include "dialogs/controls/ProgressBarControl.h"

#include "dialogs/records/DisplayAttributes.h"

#include <commctrl.h>

HWND ProgressBarControl::Create(int left, int top, int width, int height)
{
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    if (!(GetAttributes() & ControlAttribute::ProgressBlocks))
        style |= PBS_SMOOTH;
    HWND window = CreateNativeWindow(PROGRESS_CLASSW, L"ProgressBar", style, 0, left, top, width, height);
    if (window)
        ::SendMessageW(window, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    return window;
}

void ProgressBarControl::Attach()
{
    WindowControlBase::Attach();
    mappings_.Subscribe(*this);
}

void ProgressBarControl::Detach()
{
    mappings_.Release();
    WindowControlBase::Detach();
}
