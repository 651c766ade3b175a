#pragma once
// What a bitmap that a control or picture made holds: its size and pixels.

#include <windows.h>

inline SIZE BitmapSize(HBITMAP bitmap)
{
    BITMAP form{};
    ::GetObjectW(bitmap, sizeof form, &form);
    return {form.bmWidth, form.bmHeight};
}

inline COLORREF BitmapPixel(HBITMAP bitmap, int x, int y)
{
    HDC memory = ::CreateCompatibleDC(nullptr);
    HGDIOBJ previous = ::SelectObject(memory, bitmap);
    const COLORREF pixel = ::GetPixel(memory, x, y);
    ::SelectObject(memory, previous);
    ::DeleteDC(memory);
    return pixel;
}
