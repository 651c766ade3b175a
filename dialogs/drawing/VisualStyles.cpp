/*
 * Combines the theme lookup and the Windows version test into yes-or-no answers; a missing
 * IsAppThemed counts as not themed.
 */
#include "dialogs/drawing/VisualStyles.h"

#include "core/WindowsVersion.h"
#include "dialogs/drawing/UxThemeFunctions.h"

bool AreVisualStylesActive()
{
    const auto isAppThemed = UxTheme().IsAppThemed;
    return isAppThemed && isAppThemed();
}

bool IsThemedWindowsXP()
{
    return IsWindowsXP(true) && AreVisualStylesActive();
}
