#pragma once
// Gives a control's window the font of the text style its text names.

#include <windows.h>

#include <string>

class TextStyleCache;

// Without a font for the style the window keeps the dialog's font.
void SetTextStyleFont(HWND window, TextStyleCache& styles, const std::wstring& styleName);
