/*
 * Loads one icon resource at two sizes and hands both to a window, so the small icon need not be
 * scaled down from the big one.
 */
#include "window/DialogIcons.h"

namespace {

// Shared icons belong to the system, which frees them with the module.
HANDLE LoadSharedIcon(HMODULE module, UINT iconId, int widthMetric, int heightMetric) noexcept
{
    return ::LoadImageW(module, MAKEINTRESOURCEW(iconId), IMAGE_ICON, ::GetSystemMetrics(widthMetric),
                        ::GetSystemMetrics(heightMetric), LR_SHARED);
}

}  // namespace

// An icon that cannot be loaded is sent as null, which removes the one set before.
void SetDialogIcons(HWND window, HMODULE module, UINT iconId) noexcept
{
    ::SendMessageW(window, WM_SETICON, ICON_BIG,
                   reinterpret_cast<LPARAM>(LoadSharedIcon(module, iconId, SM_CXICON, SM_CYICON)));
    ::SendMessageW(window, WM_SETICON, ICON_SMALL,
                   reinterpret_cast<LPARAM>(LoadSharedIcon(module, iconId, SM_CXSMICON, SM_CYSMICON)));
}
