/*
 * Asks the theme library whether the application is themed.
 */
#include "dialogs/VisualStyles.h"

#include "core/WindowsVersion.h"
#include "dialogs/UxThemeFunctions.h"

bool AreVisualStylesActive()
{
    const auto isAppThemed = UxTheme().IsAppThemed;
    return isAppThemed && isAppThemed();
}

bool IsThemedWindowsXP()
{
    // The version comes first, so other versions never reach the theme query.
    return IsWindowsXP(true) && AreVisualStylesActive();
}
