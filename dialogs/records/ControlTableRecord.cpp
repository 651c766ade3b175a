/*
 * Converts a stored control row's position and size into pixels.
 */
#include "dialogs/records/ControlTableRecord.h"

#include "dialogs/records/InstallerUnits.h"

RECT ControlTableRecord::GetRect() const
{
    return UnitRectToPixels(row.x, row.y, row.width, row.height);
}
