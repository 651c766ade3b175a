#include "dialogs/records/InstallerUnits.h"

#include "core/WindowDc.h"

#include <atomic>

namespace {

std::atomic<int> unitHeight{0};

}  // namespace

int MeasureUnitHeight(HWND window)
{
    WindowDc dc(window);
    if (!dc.Get())
        return 0;
    TEXTMETRICW metrics{};
    const bool read = ::GetTextMetricsW(dc.Get(), &metrics) != FALSE;
    return read ? metrics.tmHeight : 0;
}

void SetUnitHeight(int height)
{
    unitHeight = height;
}

int GetUnitHeight()
{
    return unitHeight;
}

// Rounded to the nearest pixel, halves away from zero, as the system's own
// dialogs convert: truncating makes every control a pixel short.
int UnitsToPixels(int units)
{
    return ::MulDiv(units, unitHeight, 12);
}

RECT UnitRectToPixels(int x, int y, int width, int height)
{
    const int left = UnitsToPixels(x);
    const int top = UnitsToPixels(y);
    return RECT{left, top, left + UnitsToPixels(width), top + UnitsToPixels(height)};
}
