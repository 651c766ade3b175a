#pragma once
// Pictures of the controls that others show through: a control that uses its
// parent's background paints with the picture of the latest visible provider
// that wholly holds it, aligned to where it lies.

#include "core/Handle.h"

#include <windows.h>

#include <deque>

class DialogControl;

class BackgroundBrushCache {
public:
    // Takes a picture of the control's client area; nothing is added when no
    // brush can be made of it.
    void Add(DialogControl& control);
    // The button-face brush when the control does not use its parent's
    // background or no provider holds it.
    HBRUSH GetBrush(DialogControl& control, HDC dc) const;
    // Deletes the brushes.
    void Clear() { entries_.clear(); }

private:
    struct Entry {
        DialogControl* control;
        UniqueGdiObject brush;
    };
    // In the order the providers were created.
    std::deque<Entry> entries_;
};
