#pragma once
// How icon controls and icon buttons pick the size of their icon and load it
// from an icon file.

#include "dialogs/drawing/ImageHandles.h"

#include <string>

// The IconSize bits give 16, 32 or 48 (both bits); without them each of width
// and height is the largest standard size that fits the window's extent.
SIZE ChooseIconSize(int attributes, int windowWidth, int windowHeight);
// The size chosen for the window; none when the file does not load.
UniqueIcon LoadIconFile(const std::wstring& path, int attributes, HWND window, SIZE& size);
