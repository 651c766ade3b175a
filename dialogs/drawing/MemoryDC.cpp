/*
 * Buffers drawing in a bitmap and copies it to the target in the destructor, so the target must
 * outlive the object.
 */
#include "dialogs/drawing/MemoryDC.h"

MemoryDC::MemoryDC(HDC target, const RECT& rect)
    : memory_(::CreateCompatibleDC(target)),
      target_(target),
      rect_(rect),
      bitmap_(::CreateCompatibleBitmap(target, rect.right - rect.left, rect.bottom - rect.top))
{
    // previous_ stays null unless both were made; the destructor then copies nothing.
    if (memory_ && bitmap_)
        previous_ = ::SelectObject(memory_, bitmap_);
}

MemoryDC::~MemoryDC()
{
    if (memory_ && previous_) {
        ::BitBlt(target_, rect_.left, rect_.top, rect_.right - rect_.left, rect_.bottom - rect_.top, memory_,
                 rect_.left, rect_.top, SRCCOPY);
        ::SelectObject(memory_, previous_);
    }
    // Deselected above first, because GDI does not delete a bitmap still selected into a device
    // context.
    if (bitmap_)
        ::DeleteObject(bitmap_);
    if (memory_)
        ::DeleteDC(memory_);
}
