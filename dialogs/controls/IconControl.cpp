/*
 * Shows an icon file in a static window: Init loads the icon at a size taken from the attributes
 * or the window, adjusts the window's style and hands the icon over, while icon_ keeps owning it.
 */
#include "dialogs/controls/IconControl.h"

#include "core/WindowsVersion.h"
#include "dialogs/drawing/BinaryFileMap.h"
#include "dialogs/drawing/IconFile.h"
#include "dialogs/records/DisplayAttributes.h"

HWND IconControl::Create(int left, int top, int width, int height)
{
    return CreateStaticWindow(L"Icon", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | SS_ICON | SS_CENTERIMAGE, 0,
                              left, top, width, height);
}

void IconControl::Init()
{
    StaticControlBase::Init();
    HWND window = GetHwnd();
    const int attributes = GetAttributes();
    icon_.Reset();
    SIZE size{};
    icon_ = LoadIconFile(GetBinaryFile(text_.imageName), attributes, window, size);
    if (IsWindowsXP(false)) {
        // Scaled to the control unless it keeps its own size.
        LONG_PTR style = ::GetWindowLongPtrW(window, GWL_STYLE) & ~LONG_PTR{SS_CENTERIMAGE | SS_REALSIZECONTROL};
        // Both bits were cleared above, so one of them at most is set: SS_CENTERIMAGE keeps the
        // icon's size, SS_REALSIZECONTROL stretches it.
        style |= (attributes & ControlAttribute::FixedSize) ? SS_CENTERIMAGE : SS_REALSIZECONTROL;
        ::SetWindowLongPtrW(window, GWL_STYLE, style);
    }
    ::SendMessageW(window, STM_SETICON, reinterpret_cast<WPARAM>(icon_.Get()), 0);
}
