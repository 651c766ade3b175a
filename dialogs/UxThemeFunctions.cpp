/*
 * Collects functions of the visual-styles library in one table and wraps an open theme handle in
 * an object. The table is filled on the first call of UxTheme and shared by the whole process.
 * OpenWindowTheme opens a theme only when the library loads and themes are active, and its
 * destructor closes it.
 */
#include "dialogs/UxThemeFunctions.h"

#include "core/SystemLibrary.h"
#include "dialogs/UxThemeProbe.h"

namespace {

// Keeps the module beside the pointers taken from it, so they stay valid as long as the table
// exists.
struct LoadedUxTheme {
    LoadedUxTheme() : module(LoadSystemLibrary(L"uxtheme.dll"))
    {
        HMODULE m = module.Get();
        functions.IsThemeActive = FindExport<decltype(functions.IsThemeActive)>(m, "IsThemeActive");
        functions.OpenThemeData = FindExport<decltype(functions.OpenThemeData)>(m, "OpenThemeData");
        functions.CloseThemeData = FindExport<decltype(functions.CloseThemeData)>(m, "CloseThemeData");
        functions.GetThemeBackgroundContentRect = FindExport<decltype(functions.GetThemeBackgroundContentRect)>(
            m, "GetThemeBackgroundContentRect");
        functions.IsThemeBackgroundPartiallyTransparent =
            FindExport<decltype(functions.IsThemeBackgroundPartiallyTransparent)>(
                m, "IsThemeBackgroundPartiallyTransparent");
        functions.DrawThemeParentBackground =
            FindExport<decltype(functions.DrawThemeParentBackground)>(m, "DrawThemeParentBackground");
        functions.DrawThemeBackground = FindExport<decltype(functions.DrawThemeBackground)>(m, "DrawThemeBackground");
    }

    UniqueModule module;
    UxThemeFunctions functions;
};

}  // namespace

const UxThemeFunctions& UxTheme()
{
    static const LoadedUxTheme loaded;
    return loaded.functions;
}

OpenWindowTheme::OpenWindowTheme(HWND window, const wchar_t* themeClass)
{
    if (!IsUxThemeAvailable())
        return;
    const UxThemeFunctions& ux = UxTheme();
    // CloseThemeData is checked before anything is opened, which lets the destructor call it
    // without a check of its own.
    if (ux.IsThemeActive && ux.OpenThemeData && ux.CloseThemeData && ux.IsThemeActive())
        theme_ = ux.OpenThemeData(window, themeClass);
}

OpenWindowTheme::~OpenWindowTheme()
{
    if (theme_)
        UxTheme().CloseThemeData(theme_);
}
