/*
 * Ties image handles to owners that release them: the traits tell UniqueHandle the empty value and
 * the closing call for icons and image lists, while BitmapSlot frees its bitmap itself.
 */
#pragma once
// Owners of the images that controls show.

#include "core/Handle.h"

#include <commctrl.h>

struct IconTraits {
    using Value = HICON;
    static Value Invalid() noexcept { return nullptr; }
    static void Close(Value v) noexcept { ::DestroyIcon(v); }
};

struct ImageListTraits {
    using Value = HIMAGELIST;
    static Value Invalid() noexcept { return nullptr; }
    static void Close(Value v) noexcept { ::ImageList_Destroy(v); }
};

using UniqueIcon = UniqueHandle<IconTraits>;
using UniqueImageList = UniqueHandle<ImageListTraits>;

// A bitmap in a slot that `PictureImage` renders into.
struct BitmapSlot {
    BitmapSlot() = default;
    // Two slots holding one handle would delete it twice.
    BitmapSlot(const BitmapSlot&) = delete;
    BitmapSlot& operator=(const BitmapSlot&) = delete;
    ~BitmapSlot() { Reset(); }
    void Reset() noexcept
    {
        if (handle)
            ::DeleteObject(handle);
        handle = nullptr;
    }
    // Open for writing from outside; call Reset before storing another bitmap, or the old one
    // leaks.
    HBITMAP handle = nullptr;
};
