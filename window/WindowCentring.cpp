/*
 * Moves a window to the middle of its owner, or of its monitor's work area if the owner is
 * missing, hidden or minimised. CentreWindow gathers the rectangles in screen coordinates, and
 * CentredPosition solves each axis separately through CentredStart. The final move leaves size, Z
 * order and activation alone.
 */
#include "window/WindowCentring.h"

#include <algorithm>

namespace {

LONG CentredStart(LONG size, LONG referenceStart, LONG referenceEnd, LONG areaStart, LONG areaEnd) noexcept
{
    // Size 400, reference 100 to 300 and area 50 to 1000 give 100 - 100 = 0, which the last step
    // raises to 50.
    LONG start = referenceStart + (referenceEnd - referenceStart - size) / 2;
    // A window larger than the area keeps its top-left corner inside it.
    start = std::min(start, areaEnd - size);
    return std::max(start, areaStart);
}

}  // namespace

POINT CentredPosition(const RECT& window, const RECT& reference, const RECT& workArea) noexcept
{
    return {CentredStart(window.right - window.left, reference.left, reference.right, workArea.left, workArea.right),
            CentredStart(window.bottom - window.top, reference.top, reference.bottom, workArea.top, workArea.bottom)};
}

void CentreWindow(HWND window) noexcept
{
    RECT frame{};
    ::GetWindowRect(window, &frame);
    MONITORINFO monitor{};
    // GetMonitorInfoW fails unless the size is set beforehand.
    monitor.cbSize = sizeof monitor;
    RECT workArea{};
    if (::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor))
        workArea = monitor.rcWork;
    else
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);

    RECT reference = workArea;
    HWND owner = ::GetWindow(window, GW_OWNER);
    if (owner && ::IsWindowVisible(owner) && !::IsIconic(owner))
        ::GetWindowRect(owner, &reference);
    const POINT position = CentredPosition(frame, reference, workArea);
    ::SetWindowPos(window, nullptr, position.x, position.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
