#pragma once
// Installer units: one unit is a twelfth of the height of the system font in a
// dialog window's device context. Each dialog window measures it when it
// initialises and every conversion reads the one process-wide value.
// Positions and extents are converted separately, each rounded.

#include <windows.h>

// The system font's height in the window's device context; 0 when it cannot be read.
int MeasureUnitHeight(HWND window);
void SetUnitHeight(int height);
int GetUnitHeight();
int UnitsToPixels(int units);
// (X, Y, Width, Height) in units to a pixel rectangle; right is px(X) + px(Width).
RECT UnitRectToPixels(int x, int y, int width, int height);
