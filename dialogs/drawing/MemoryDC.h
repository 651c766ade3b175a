#pragma once
// An off-screen drawing surface over a target device context: drawn into
// while it lives, copied onto the target at the rectangle when it goes.

#include <windows.h>

class MemoryDC {
public:
    MemoryDC(HDC target, const RECT& rect);
    ~MemoryDC();
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;

    HDC Get() const { return memory_; }
    HBITMAP Bitmap() const { return bitmap_; }

private:
    HDC memory_;
    HDC target_;
    RECT rect_;
    HBITMAP bitmap_;
    HGDIOBJ previous_ = nullptr;
};
