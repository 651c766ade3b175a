/*
 * Loads pictures from memory and from files and checks the bitmap drawn from them. SolidBitmap
 * builds the bytes of a one-colour bitmap file, so size and pixels are known beforehand. The
 * picture writes its result through the address of the fixture's bitmap slot, and the fixture's
 * destructor deletes what is left there and destroys the window.
 */
#include "core/Handle.h"
#include "core/PictureImage.h"
#include "tests/unit/BitmapPixels.h"
#include "tests/unit/WorkFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

namespace {

// A bottom-up 24-bit bitmap file of one colour.
std::string SolidBitmap(int width, int height, COLORREF colour)
{
    // Bitmap rows are padded to a multiple of four bytes: a width of 10 needs 30 bytes and takes
    // 32, a width of 3 needs 9 and takes 12.
    const int stride = (width * 3 + 3) & ~3;
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biSizeImage = static_cast<DWORD>(stride * height);
    file.bfType = 0x4D42;
    // The pixels follow both headers directly, without a colour table, as 24-bit bitmaps need
    // none.
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + info.biSizeImage;
    std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
    bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
    std::string row(static_cast<std::size_t>(stride), '\0');
    for (int x = 0; x < width; ++x) {
        // Each pixel is stored as blue, green, red, the reverse of the order in RGB().
        row[x * 3] = static_cast<char>(GetBValue(colour));
        row[x * 3 + 1] = static_cast<char>(GetGValue(colour));
        row[x * 3 + 2] = static_cast<char>(GetRValue(colour));
    }
    for (int y = 0; y < height; ++y)
        bytes += row;
    return bytes;
}

class PictureImageTest : public WorkFolder {
protected:
    ~PictureImageTest() override
    {
        if (bitmap)
            ::DeleteObject(bitmap);
        if (window)
            ::DestroyWindow(window);
    }

    // Stays null until a picture renders, so the destructor checks it before deleting.
    HBITMAP bitmap = nullptr;
    HWND window = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 40, 30, nullptr, nullptr, nullptr, nullptr);
};

TEST_F(PictureImageTest, ABitmapFileIsDrawnAtItsOwnSizeOrStretchedToTheWindow)
{
    const std::string file = SolidBitmap(10, 5, RGB(0, 0, 255));
    PictureImage picture(&bitmap);
    ASSERT_TRUE(picture.LoadFromMemory(file.data(), file.size()));
    EXPECT_EQ(picture.GetPixelSize().cx, 10);
    EXPECT_EQ(picture.GetPixelSize().cy, 5);

    // True keeps the picture's own 10 by 5 size. False, further down, stretches it to the 40 by 30
    // window.
    picture.RenderToBitmap(window, true);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(BitmapSize(bitmap).cx, 10);
    EXPECT_EQ(BitmapSize(bitmap).cy, 5);
    // The far corner is sampled, so a drawing that covers only part of the bitmap fails.
    EXPECT_EQ(BitmapPixel(bitmap, 9, 4), RGB(0, 0, 255));

    // The earlier bitmap in the slot is replaced.
    picture.RenderToBitmap(window, false);
    EXPECT_EQ(BitmapSize(bitmap).cx, 40);
    EXPECT_EQ(BitmapSize(bitmap).cy, 30);
    EXPECT_EQ(BitmapPixel(bitmap, 39, 29), RGB(0, 0, 255));
}

TEST_F(PictureImageTest, WhatIsNoPictureLoadsNothing)
{
    PictureImage picture(&bitmap);
    const std::string text = "not a picture at all";
    EXPECT_FALSE(picture.LoadFromMemory(text.data(), text.size()));
    EXPECT_FALSE(picture.LoadFromMemory(nullptr, 0));
    EXPECT_FALSE(picture.LoadFile(At(L"missing.bmp")));
    MakeFile(L"empty.bmp", "");
    EXPECT_FALSE(picture.LoadFile(At(L"empty.bmp")));
    // After the failed loads the size reads zero and Render refuses even a valid device context.
    EXPECT_EQ(picture.GetPixelSize().cx, 0);
    HDC screen = ::GetDC(nullptr);
    EXPECT_FALSE(picture.Render(screen));
    ::ReleaseDC(nullptr, screen);

    // The same object must still load a good file after its failures.
    MakeFile(L"solid.bmp", SolidBitmap(3, 2, RGB(255, 0, 0)));
    EXPECT_TRUE(picture.LoadFile(At(L"solid.bmp")));
    EXPECT_EQ(picture.GetPixelSize().cy, 2);
}

}  // namespace
