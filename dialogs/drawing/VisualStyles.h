#pragma once
// Whether the buttons are drawn with visual styles: the library loads and the
// application is themed (asked each time, as the theme may be switched off).

bool AreVisualStylesActive();
// Windows 5.1 exactly, with visual styles: themed buttons there do not draw
// the icons of BM_SETIMAGE.
bool IsThemedWindowsXP();
