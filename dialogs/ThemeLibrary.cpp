/*
 * Loads the visual-styles library on first use into a static that owns it, and applies the
 * explorer theme through a cached function pointer.
 */
#include "dialogs/ThemeLibrary.h"

HMODULE ThemeLibrary()
{
    static const UniqueModule library = LoadSystemLibrary(L"uxtheme.dll");
    return library.Get();
}

void SetExplorerTheme(HWND window)
{
    using SetWindowThemeFunction = HRESULT(WINAPI*)(HWND, const wchar_t*, const wchar_t*);
    static const auto setWindowTheme = ThemeFunction<SetWindowThemeFunction>("SetWindowTheme");
    if (setWindowTheme)
        setWindowTheme(window, L"explorer", nullptr);
}
