/*
 * Converts the row's position and size from installer units to pixels.
 */
#include "dialogs/ControlTableRecord.h"

#include "dialogs/InstallerUnits.h"

RECT ControlTableRecord::GetRect() const
{
    return UnitRectToPixels(row.x, row.y, row.width, row.height);
}
