#include "dialogs/VisualStyles.h"

#include "core/SystemLibrary.h"
#include "core/WindowsVersion.h"
#include "dialogs/UxThemeProbe.h"

bool AreVisualStylesActive()
{
    if (!IsUxThemeAvailable())
        return false;
    // Loaded once and kept for the process.
    static const UniqueModule library = LoadSystemLibrary(L"uxtheme.dll");
    using IsAppThemedFunction = BOOL(WINAPI*)();
    static const auto isAppThemed = FindExport<IsAppThemedFunction>(library.Get(), "IsAppThemed");
    return isAppThemed && isAppThemed();
}

bool IsThemedWindowsXP()
{
    return IsWindowsXP(true) && AreVisualStylesActive();
}
