/*
 * Keeps a pattern brush with a picture of each provider control and finds the one that lies behind
 * a given control. Add renders the provider into a memory bitmap; GetBrush searches the pictures
 * and shifts the brush origin on the caller's device context. The cache owns the picture brushes,
 * so a caller must not delete what it gets.
 */
#include "dialogs/window/BackgroundBrushCache.h"

#include "core/WindowDc.h"
#include "dialogs/controls/DialogControl.h"
#include "dialogs/drawing/MemoryDC.h"

void BackgroundBrushCache::Add(DialogControl& control)
{
    HWND window = control.GetHwnd();
    WindowDc windowDc(window);
    HDC dc = windowDc.Get();
    if (!dc)
        return;
    RECT rect{};
    ::GetWindowRect(window, &rect);
    {
        MemoryDC memory(dc, rect);
        ::SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory.Get()), PRF_CLIENT);
        if (HBRUSH brush = ::CreatePatternBrush(memory.Bitmap()))
            entries_.push_back(Entry{&control, UniqueGdiObject(brush)});
    }
}

HBRUSH BackgroundBrushCache::GetBrush(DialogControl& control, HDC dc) const
{
    HBRUSH face = ::GetSysColorBrush(COLOR_BTNFACE);
    if (!control.UsesParentBackground())
        return face;
    HWND window = control.GetHwnd();
    RECT rect{};
    ::GetWindowRect(window, &rect);
    // Searches backwards so that the provider added last wins where several hold the control.
    for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
        HWND provider = entry->control->GetHwnd();
        // A control must not be painted with its own picture.
        if (provider == window || !::IsWindowVisible(provider))
            continue;
        RECT providerRect{};
        ::GetWindowRect(provider, &providerRect);
        RECT overlap{};
        ::IntersectRect(&overlap, &rect, &providerRect);
        // The overlap equals the control's rectangle only when the provider covers all of it.
        if (!::EqualRect(&overlap, &rect))
            continue;
        // A control 30 right of and 50 below the provider's client origin gets the brush origin
        // (-30, -50), so its top left pixel shows picture pixel (30, 50).
        RECT mapped = rect;
        ::MapWindowPoints(nullptr, provider, reinterpret_cast<POINT*>(&mapped), 2);
        ::SetBrushOrgEx(dc, -mapped.left, -mapped.top, nullptr);
        return static_cast<HBRUSH>(entry->brush.Get());
    }
    return face;
}
