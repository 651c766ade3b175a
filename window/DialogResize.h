#pragma once
// Keeps the controls of a resizable dialog (or property sheet or page) in
// place as its size changes: each listed control moves or grows with the
// change of the client size in x and y, the window never becomes smaller than
// its first size, and a size grip can sit in the bottom-right corner.

#include <windows.h>

#include <vector>

enum ResizeAnchor : unsigned {
    MoveX = 1,
    MoveY = 2,
    SizeX = 4,
    SizeY = 8,
};

struct AnchoredControl {
    int id;
    unsigned anchors;
};

// The control's rectangle after the client size changed by (dx, dy).
RECT AnchoredRect(const RECT& original, int dx, int dy, unsigned anchors) noexcept;

class DialogResize {
public:
    DialogResize() = default;
    DialogResize(const DialogResize&) = delete;
    DialogResize& operator=(const DialogResize&) = delete;
    ~DialogResize();

    // Takes the present client size and control rectangles as the layout to
    // keep; may be called again to take a new layout. The first call makes
    // the window resizable and fixes its size then as the minimum.
    void Init(HWND window, const std::vector<AnchoredControl>& controls, bool sizeGrip);
    // For WM_SIZE.
    void Apply() const;
    // For WM_GETMINMAXINFO.
    void LimitMinimum(MINMAXINFO& info) const noexcept;

private:
    struct Placed {
        HWND control;
        RECT original;
        unsigned anchors;
    };

    void AddSizeGrip();

    HWND window_ = nullptr;
    SIZE base_{};
    SIZE minimum_{};
    HWND grip_ = nullptr;
    std::vector<Placed> placed_;
};
