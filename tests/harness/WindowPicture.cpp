/*
 * Saves the screen area of a window as a 24-bit bitmap file. The area is copied from the screen
 * into a memory bitmap, its pixels are fetched into a buffer, and the two headers and the buffer
 * are written in that order. Since the source is the screen, whatever covers the window is in the
 * picture too.
 */
#include "tests/harness/WindowPicture.h"

#include "core/Handle.h"

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

bool WriteBitmapFile(const std::wstring& path, const BITMAPINFOHEADER& header, const std::vector<char>& pixels)
{
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    // The pixels follow both headers directly, at 14 + 40 = 54 bytes.
    file.bfOffBits = sizeof file + sizeof header;
    file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
    std::ofstream out(std::filesystem::path(path), std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
    // A failed open or write leaves the stream in a failed state, so one test covers all steps.
    return static_cast<bool>(out);
}

}  // namespace

bool SaveWindowPicture(HWND window, const std::wstring& path)
{
    RECT area{};
    if (!::GetWindowRect(window, &area))
        return false;
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    HDC screen = ::GetDC(nullptr);
    if (!screen)
        return false;
    UniqueMemoryDc memory(::CreateCompatibleDC(screen));
    UniqueGdiObject bitmap(::CreateCompatibleBitmap(screen, width, height));
    BITMAPINFOHEADER header{sizeof header, width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    // Each row is padded to a multiple of four bytes: 101 pixels take 303 bytes, stored as 304.
    std::vector<char> pixels(static_cast<std::size_t>((width * 3 + 3) & ~3) * height);
    bool copied = false;
    if (memory && bitmap) {
        HGDIOBJ previous = ::SelectObject(memory.Get(), bitmap.Get());
        copied = ::BitBlt(memory.Get(), 0, 0, width, height, screen, area.left, area.top, SRCCOPY) != FALSE;
        ::SelectObject(memory.Get(), previous);
        // GetDIBits needs the bitmap selected out of the context, hence the step before. It
        // returns the number of rows fetched, and fewer than all counts as failure.
        copied = copied && ::GetDIBits(memory.Get(), static_cast<HBITMAP>(bitmap.Get()), 0, height, pixels.data(),
                                       reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS) == height;
    }
    ::ReleaseDC(nullptr, screen);
    return copied && WriteBitmapFile(path, header, pixels);
}
