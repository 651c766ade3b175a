#pragma once
// The whole text of a window.

#include <windows.h>

#include <string>

std::wstring ReadWindowText(HWND window);
