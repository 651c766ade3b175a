#include "dialogs/window/ControlWindowOrder.h"

namespace {

constexpr UINT kReorderFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOSENDCHANGING;

enum Layer { Front, Middle, Back, LayerCount };

Layer LayerOf(const std::vector<ControlWindow>& windows, std::size_t top)
{
    // Children come directly after their group's window in the list, so looking at the next entry
    // is enough.
    const bool hasChildren = top + 1 < windows.size() && windows[top + 1].child;
    if (windows[top].tabStop || hasChildren)
        return Front;
    return windows[top].background ? Back : Middle;
}

}  // namespace

std::vector<ControlPlace> PlanControlWindows(const std::vector<ControlWindow>& windows)
{
    std::vector<ControlPlace> layers[LayerCount];
    Layer layer = Front;
    bool firstChild = false;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (!windows[i].child) {
            layer = LayerOf(windows, i);
            firstChild = true;
            layers[layer].push_back({windows[i].window, true});
            continue;
        }
        // A child goes to the layer of the last window that was not a child. A group, two buttons
        // and a text get startsGroup true, true, false, true.
        layers[layer].push_back({windows[i].window, firstChild});
        firstChild = false;
    }
    std::vector<ControlPlace> plan;
    for (const auto& places : layers)
        plan.insert(plan.end(), places.begin(), places.end());
    return plan;
}

void ArrangeControlWindows(std::vector<ControlWindow> windows)
{
    // The live window style replaces whatever tabStop the caller passed.
    for (ControlWindow& entry : windows)
        entry.tabStop = (::GetWindowLongW(entry.window, GWL_STYLE) & WS_TABSTOP) != 0;
    HWND previous = HWND_TOP;
    for (const ControlPlace& place : PlanControlWindows(windows)) {
        const LONG style = ::GetWindowLongW(place.window, GWL_STYLE);
        const LONG grouped = place.startsGroup ? (style | WS_GROUP) : (style & ~WS_GROUP);
        if (grouped != style)
            ::SetWindowLongW(place.window, GWL_STYLE, grouped);
        ::SetWindowPos(place.window, previous, 0, 0, 0, 0, kReorderFlags);
        // Each window is inserted behind the one before it, which builds the order downwards from
        // HWND_TOP.
        previous = place.window;
    }
}

ControlIds::ControlIds(HWND dialog)
{
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        taken_.insert(::GetDlgCtrlID(child));
}

int ControlIds::Next()
{
    while (taken_.contains(next_))
        ++next_;
    taken_.insert(next_);
    return next_++;
}
