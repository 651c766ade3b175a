#pragma once
// A picture of a window as the screen shows it, written as a bitmap file for
// a person to look at.

#include <windows.h>

#include <string>

// False when the window is gone or the file cannot be written.
bool SaveWindowPicture(HWND window, const std::wstring& path);
