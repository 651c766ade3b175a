/*
 * Picks an icon size from the attribute bits or the window's extents, then loads the icon at that
 * size.
 */
#include "dialogs/drawing/IconFile.h"

#include "dialogs/records/DisplayAttributes.h"

namespace {

// Tries the sizes from the largest down: 50 gives 48. An extent below 16 fits none and gives 64.
int FittingIconExtent(int extent)
{
    for (int size : {256, 128, 64, 48, 32, 16})
        if (size <= extent)
            return size;
    return 64;
}

}  // namespace

SIZE ChooseIconSize(int attributes, int windowWidth, int windowHeight)
{
    const int bits = attributes & (ControlAttribute::IconSize16 | ControlAttribute::IconSize32);
    if (bits == (ControlAttribute::IconSize16 | ControlAttribute::IconSize32))
        return {48, 48};
    if (bits == ControlAttribute::IconSize32)
        return {32, 32};
    if (bits == ControlAttribute::IconSize16)
        return {16, 16};
    // Each side is fitted alone, so a window of 50 by 300 gives 48 by 256.
    return {FittingIconExtent(windowWidth), FittingIconExtent(windowHeight)};
}

UniqueIcon LoadIconFile(const std::wstring& path, int attributes, HWND window, SIZE& size)
{
    RECT rect{};
    ::GetWindowRect(window, &rect);
    // Set before the path is checked, so the caller has a size even without an icon.
    size = ChooseIconSize(attributes, rect.right - rect.left, rect.bottom - rect.top);
    if (path.empty())
        return UniqueIcon();
    return UniqueIcon(static_cast<HICON>(
        ::LoadImageW(nullptr, path.c_str(), IMAGE_ICON, size.cx, size.cy, LR_LOADFROMFILE)));
}
