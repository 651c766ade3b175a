/*
 * Rearranges a dialog's controls by comparing the present client size with the one that Init
 * measured. Each placement starts from the control's original rectangle and not from its last one,
 * so repeated resizing adds up no errors and returning to the first size restores the first
 * layout. Init has to run first; until then Apply and LimitMinimum do nothing.
 */
#include "window/DialogResize.h"

namespace {

constexpr int kGripId = 0x7FFE;

SIZE ClientSize(HWND window)
{
    RECT client{};
    ::GetClientRect(window, &client);
    return {client.right, client.bottom};
}

RECT RectInParent(HWND control, HWND parent)
{
    RECT rect{};
    ::GetWindowRect(control, &rect);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

}  // namespace

// On each axis a move anchor wins over a size anchor. With {10, 10, 110, 30}, dx 40, dy 20 and
// SizeX | MoveY the result is {10, 30, 150, 50}: 40 wider and 20 lower.
RECT AnchoredRect(const RECT& original, int dx, int dy, unsigned anchors) noexcept
{
    RECT rect = original;
    if (anchors & MoveX) {
        rect.left += dx;
        rect.right += dx;
    } else if (anchors & SizeX) {
        rect.right += dx;
    }
    if (anchors & MoveY) {
        rect.top += dy;
        rect.bottom += dy;
    } else if (anchors & SizeY) {
        rect.bottom += dy;
    }
    return rect;
}

DialogResize::~DialogResize()
{
    // The grip is a child of the dialog and may already have been destroyed with it.
    if (grip_ && ::IsWindow(grip_))
        ::DestroyWindow(grip_);
}

void DialogResize::Init(HWND window, const std::vector<AnchoredControl>& controls, bool sizeGrip)
{
    if (window_ != window) {
        window_ = window;
        LONG_PTR style = ::GetWindowLongPtrW(window, GWL_STYLE);
        // A child (a property page) follows its parent's size and gets no frame.
        if (!(style & (WS_THICKFRAME | WS_CHILD))) {
            ::SetWindowLongPtrW(window, GWL_STYLE, style | WS_THICKFRAME);
            ::SetWindowPos(window, nullptr, 0, 0, 0, 0,
                           SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        RECT frame{};
        ::GetWindowRect(window, &frame);
        // The whole window with its frame, because ptMinTrackSize counts that and not the client
        // area.
        minimum_ = {frame.right - frame.left, frame.bottom - frame.top};
    }
    // Measured after the frame change, which can shrink the client area; an earlier value would
    // make Apply see a resize that never happened.
    base_ = ClientSize(window);
    if (sizeGrip && !grip_)
        AddSizeGrip();

    placed_.clear();
    for (const AnchoredControl& control : controls) {
        if (HWND handle = ::GetDlgItem(window, control.id))
            placed_.push_back({handle, RectInParent(handle, window), control.anchors});
    }
    if (grip_)
        placed_.push_back({grip_, RectInParent(grip_, window), MoveX | MoveY});
}

void DialogResize::AddSizeGrip()
{
    const int width = ::GetSystemMetrics(SM_CXVSCROLL);
    const int height = ::GetSystemMetrics(SM_CYHSCROLL);
    grip_ = ::CreateWindowExW(0, L"SCROLLBAR", nullptr, WS_CHILD | WS_VISIBLE | SBS_SIZEGRIP | SBS_SIZEBOXBOTTOMRIGHTALIGN,
                              base_.cx - width, base_.cy - height, width, height, window_,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(kGripId)), nullptr, nullptr);
    // Above the other controls, so none covers the corner.
    if (grip_)
        ::SetWindowPos(grip_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void DialogResize::Apply() const
{
    if (!window_ || placed_.empty())
        return;
    const SIZE now = ClientSize(window_);
    const int dx = now.cx - base_.cx;
    const int dy = now.cy - base_.cy;
    for (const Placed& control : placed_) {
        // Placed without drawing; the one RedrawWindow after the loop paints the final layout.
        const RECT rect = AnchoredRect(control.original, dx, dy, control.anchors);
        ::SetWindowPos(control.control, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
    ::RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void DialogResize::LimitMinimum(MINMAXINFO& info) const noexcept
{
    if (!window_)
        return;
    info.ptMinTrackSize.x = minimum_.cx;
    info.ptMinTrackSize.y = minimum_.cy;
}
