/*
 * Asks the cache for the style's font and, if there is one, sets it and has the window redraw.
 */
#include "dialogs/drawing/TextStyleFont.h"

#include "dialogs/drawing/TextStyleCache.h"

void SetTextStyleFont(HWND window, TextStyleCache& styles, const std::wstring& styleName)
{
    if (HFONT font = styles.GetFont(styleName))
        ::SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}
