#pragma once
// An image file (BMP, JPEG, GIF, icon) loaded as an OLE picture and drawn
// into a bitmap of a given size, which goes into a slot the caller owns.

#include "core/Handle.h"

#include <windows.h>

#include <olectl.h>

#include <string>

class PictureImage {
public:
    // The slot keeps the caller's bitmap; each render replaces (and deletes)
    // the one in it.
    explicit PictureImage(HBITMAP* bitmapSlot) noexcept : slot_(bitmapSlot) {}
    PictureImage(const PictureImage&) = delete;
    PictureImage& operator=(const PictureImage&) = delete;

    // False when the file cannot be opened or read, is empty, or is no picture.
    bool LoadFile(const std::wstring& path);
    bool LoadFromMemory(const void* bytes, std::size_t length);
    // A bitmap of the window's client size, or of the picture's own pixel size.
    void RenderToBitmap(HWND window, bool ownSize);
    // Into the rectangle, or at the picture's own size when that is empty.
    bool Render(HDC context);
    SIZE GetPixelSize() const;

    RECT rect{};

private:
    UniqueComPtr<IPicture> picture_;
    HBITMAP* slot_;
};
