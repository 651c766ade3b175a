/*
 * Gives a window the explorer theme through a function looked up at run time.
 */
#include "dialogs/ExplorerTheme.h"

#include "core/SystemLibrary.h"

#include <uxtheme.h>

namespace {

using SetWindowThemeFunction = decltype(&::SetWindowTheme);

// Loaded once and kept for the process.
SetWindowThemeFunction ThemeFunction()
{
    // The module must be initialized before the lookup and stay loaded, since the function pointer
    // leads into it.
    static const UniqueModule library = LoadSystemLibrary(L"UxTheme.dll");
    static const SetWindowThemeFunction function = FindExport<SetWindowThemeFunction>(library.Get(), "SetWindowTheme");
    return function;
}

}  // namespace

bool SetExplorerTheme(HWND window)
{
    SetWindowThemeFunction function = ThemeFunction();
    if (!function)
        return false;
    // The result of the call is ignored; true means only that the function was found.
    function(window, L"explorer", nullptr);
    return true;
}
