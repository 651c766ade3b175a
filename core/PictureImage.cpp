/*
 * Loads a picture through OLE and draws it, either straight into a device context or into a bitmap
 * kept in a slot. A file is read whole and handed to the memory loader, so both sources end in the
 * same picture object. The bitmap path first sets the rectangle, from the picture's own size or
 * the window's client area, and then draws through the same method as direct drawing.
 */
#include "core/PictureImage.h"

#include "core/WindowDc.h"

#include <cstdlib>
#include <cstring>
#include <vector>

bool PictureImage::LoadFile(const std::wstring& path)
{
    UniqueFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    const DWORD size = ::GetFileSize(file.Get(), nullptr);
    if (size == 0 || size == INVALID_FILE_SIZE)
        return false;
    std::vector<BYTE> bytes(size);
    DWORD read = 0;
    if (!::ReadFile(file.Get(), bytes.data(), size, &read, nullptr) || read != size)
        return false;
    return LoadFromMemory(bytes.data(), bytes.size());
}

bool PictureImage::LoadFromMemory(const void* bytes, std::size_t length)
{
    // The old picture goes first, so a failed load leaves the object empty instead of showing the
    // previous picture.
    picture_.Reset();
    // The length is passed to OLE as a LONG, which sets the upper limit.
    if (!bytes || length == 0 || length > MAXLONG)
        return false;
    // A stream on global memory needs a movable block.
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, length);
    if (!block)
        return false;
    if (void* target = ::GlobalLock(block)) {
        std::memcpy(target, bytes, length);
        ::GlobalUnlock(block);
    }
    IStream* stream = nullptr;
    // The stream owns the block from here on.
    if (FAILED(::CreateStreamOnHGlobal(block, TRUE, &stream))) {
        ::GlobalFree(block);
        return false;
    }
    UniqueComPtr<IStream> owned(stream);
    void* loaded = nullptr;
    if (FAILED(::OleLoadPicture(stream, static_cast<LONG>(length), FALSE, IID_IPicture, &loaded)))
        return false;
    picture_.Reset(static_cast<IPicture*>(loaded));
    return static_cast<bool>(picture_);
}

SIZE PictureImage::GetPixelSize() const
{
    if (!picture_)
        return {0, 0};
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    picture_.Get()->get_Width(&width);
    picture_.Get()->get_Height(&height);
    WindowDc screenDc(nullptr, true);
    HDC screen = screenDc.Get();
    SIZE pixels{};
    const int mode = ::GetMapMode(screen);
    // Picture sizes come in hundredths of a millimetre, 2540 to the inch: a width of 5080 at 96
    // dots per inch gives 192 pixels.
    if (mode == MM_TEXT || mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC) {
        pixels.cx = ::MulDiv(width, ::GetDeviceCaps(screen, LOGPIXELSX), 2540);
        pixels.cy = ::MulDiv(height, ::GetDeviceCaps(screen, LOGPIXELSY), 2540);
    } else {
        const int saved = ::SaveDC(screen);
        ::SetMapMode(screen, MM_HIMETRIC);
        POINT size{width, height};
        ::LPtoDP(screen, &size, 1);
        ::RestoreDC(screen, saved);
        // In MM_HIMETRIC the y axis runs upwards, so the converted height comes out negative.
        pixels = {size.x, std::abs(size.y)};
    }
    return pixels;
}

bool PictureImage::Render(HDC context)
{
    if (!picture_)
        return false;
    // An empty rectangle means the picture's own size at the origin; the member itself stays as it
    // is.
    RECT target = rect;
    if (::IsRectEmpty(&target)) {
        const SIZE size = GetPixelSize();
        target = {0, 0, size.cx, size.cy};
    }
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    picture_.Get()->get_Width(&width);
    picture_.Get()->get_Height(&height);
    // The picture's y axis runs upwards.
    return SUCCEEDED(picture_.Get()->Render(context, target.left, target.top, target.right - target.left,
                                            target.bottom - target.top, 0, height, width, -height, nullptr));
}

void PictureImage::RenderToBitmap(HWND window, bool ownSize)
{
    WindowDc windowDc(window);
    HDC windowContext = windowDc.Get();
    UniqueMemoryDc memory(::CreateCompatibleDC(windowContext));
    if (ownSize) {
        const SIZE size = GetPixelSize();
        rect = {0, 0, size.cx, size.cy};
    } else {
        ::GetClientRect(window, &rect);
    }
    // The slot owns its bitmap: a handle copied from it earlier is dead after this call.
    if (*slot_)
        ::DeleteObject(*slot_);
    *slot_ = ::CreateCompatibleBitmap(windowContext, rect.right - rect.left, rect.bottom - rect.top);
    if (*slot_ && memory) {
        HGDIOBJ previous = ::SelectObject(memory.Get(), *slot_);
        Render(memory.Get());
        ::SelectObject(memory.Get(), previous);
    }
}
