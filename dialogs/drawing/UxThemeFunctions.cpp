/*
 * Resolves uxtheme.dll's functions at run time and wraps the common theme calls. The first call to
 * UxTheme or IsUxThemeAvailable builds one static LoadedUxTheme, which loads the library and fills
 * the table; later calls reuse it. Callers must test a pointer before using it, as
 * SetExplorerTheme does, while OpenWindowTheme tests what it needs once and holds the handle until
 * it is destroyed.
 */
#include "dialogs/drawing/UxThemeFunctions.h"

#include "core/SystemLibrary.h"

namespace {

struct LoadedUxTheme {
    LoadedUxTheme() : module(LoadSystemLibrary(L"uxtheme.dll"))
    {
        HMODULE m = module.Get();
        functions.IsThemeActive = FindExport<decltype(functions.IsThemeActive)>(m, "IsThemeActive");
        functions.IsAppThemed = FindExport<decltype(functions.IsAppThemed)>(m, "IsAppThemed");
        functions.SetWindowTheme = FindExport<decltype(functions.SetWindowTheme)>(m, "SetWindowTheme");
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

const LoadedUxTheme& Loaded()
{
    // The module lives in the same static as the pointers, since they are only valid while the
    // library stays loaded.
    static const LoadedUxTheme loaded;
    return loaded;
}

}  // namespace

const UxThemeFunctions& UxTheme()
{
    return Loaded().functions;
}

bool IsUxThemeAvailable()
{
    return static_cast<bool>(Loaded().module);
}

bool SetExplorerTheme(HWND window)
{
    const UxThemeFunctions& ux = UxTheme();
    if (!ux.SetWindowTheme)
        return false;
    // The result is dropped, so true means the call was made, not that the theme took effect.
    ux.SetWindowTheme(window, L"explorer", nullptr);
    return true;
}

OpenWindowTheme::OpenWindowTheme(HWND window, const wchar_t* themeClass)
{
    if (!IsUxThemeAvailable())
        return;
    const UxThemeFunctions& ux = UxTheme();
    // CloseThemeData is required here though it is not called yet: the destructor calls it
    // unchecked for a handle that was opened.
    if (ux.IsThemeActive && ux.IsAppThemed && ux.OpenThemeData && ux.CloseThemeData && ux.IsThemeActive() &&
        ux.IsAppThemed())
        theme_ = ux.OpenThemeData(window, themeClass);
}

OpenWindowTheme::~OpenWindowTheme()
{
    if (theme_)
        UxTheme().CloseThemeData(theme_);
}
