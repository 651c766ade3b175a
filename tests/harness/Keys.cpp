/*
 * Posts a key press as a down and up pair that carries the key's scan code.
 */
#include "tests/harness/Keys.h"

bool PressKey(const Window& window, UINT key)
{
    const LPARAM scan = static_cast<LPARAM>(::MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
    // The two top bits mark the key as down before and now released.
    return ::PostMessageW(window.Handle(), WM_KEYDOWN, key, scan | 1) &&
           ::PostMessageW(window.Handle(), WM_KEYUP, key, scan | 0xC0000001);
}
