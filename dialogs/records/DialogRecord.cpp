/*
 * Loads a dialog's row through a query that calls back into the record, then derives the formatted
 * title, the extended styles and the window rectangle from its fields. Placement needs the margins
 * and the process-wide unit height to be set beforehand. Unspawned placements share one last
 * centre across all records, so an earlier one decides how the next is placed.
 */
#include "dialogs/records/DialogRecord.h"

#include "core/Text.h"
#include "dialogs/records/InstallerUnits.h"
#include "session/msi/MsiSession.h"

namespace {

// Read and written by placements on the UI thread only.
POINT lastCentre{0, 0};

}  // namespace

bool DialogRecord::Load(const std::wstring& name)
{
    // The record is its own sink. OnRow reads the values by index in the order of this column
    // list, so the two must change together.
    return session.Query(L"Dialog",
                         {L"Dialog", L"HCentering", L"VCentering", L"Width", L"Height", L"Attributes", L"Title",
                          L"Control_First", L"Control_Default", L"Control_Cancel"},
                         {}, L"`Dialog` = ?", {name}, *this);
}

bool DialogRecord::OnRow(const RowValues& row)
{
    dialog = row[0];
    hCentering = StringToInt(row[1]);
    vCentering = StringToInt(row[2]);
    width = StringToInt(row[3]);
    height = StringToInt(row[4]);
    attributes = StringToInt(row[5]);
    title = row[6];
    controlFirst = row[7];
    controlDefault = row[8];
    controlCancel = row[9];
    return true;
}

std::wstring DialogRecord::FormatTitle() const
{
    return session.FormatString(title);
}

int DialogRecord::GetExStyles() const
{
    int styles = 0;
    if (attributes & DialogAttribute::RtlReadingOrder)
        styles |= WS_EX_RTLREADING;
    if (attributes & DialogAttribute::RightAligned)
        styles |= WS_EX_RIGHT;
    if (attributes & DialogAttribute::LeftScroll)
        styles |= WS_EX_LEFTSCROLLBAR;
    return styles;
}

RECT DialogRecord::PlaceWindow(const RECT& current, bool spawned) const
{
    RECT workArea{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
    // The row gives the size inside the margins, so these are added for the outer size. At a unit
    // height of 16, a width of 370 gives 370 * 16 / 12 = 493 pixels before margins.
    const int pixelWidth = UnitsToPixels(width) + marginRight + marginLeft;
    const int pixelHeight = UnitsToPixels(height) + marginBottom + marginTop;
    // A spawned dialog neither reads nor updates lastCentre, so it leaves the placement of the
    // main sequence alone.
    if (spawned)
        return PlaceByCentring(workArea, pixelWidth, pixelHeight, hCentering, vCentering);
    return PlaceDialogWindow(current, workArea, pixelWidth, pixelHeight, hCentering, vCentering, lastCentre);
}

RECT PlaceByCentring(const RECT& workArea, int width, int height, int hCentering, int vCentering)
{
    // The percentage applies to the free space, not to the work area. A work area from 0 to 1920
    // and a width of 500 leave 1420, so 50 gives a left edge of 710 and 100 puts the right edge at
    // 1920.
    const int left =
        workArea.left + static_cast<int>((workArea.right - workArea.left - width) * (hCentering / 100.0));
    const int top = workArea.top + static_cast<int>((workArea.bottom - workArea.top - height) * (vCentering / 100.0));
    return RECT{left, top, left + width, top + height};
}

RECT PlaceDialogWindow(const RECT& current, const RECT& workArea, int width, int height, int hCentering,
                       int vCentering, POINT& lastCentre)
{
    // The stored centre only tells that a dialog was placed; the position comes from the current
    // window, so one that was moved keeps its place.
    if (lastCentre.x != 0 && lastCentre.y != 0) {
        const int cx = current.left + (current.right - current.left) / 2;
        const int cy = current.top + (current.bottom - current.top) / 2;
        lastCentre = POINT{cx, cy};
        // Adding the full width to the left edge keeps odd sizes exact: centre 300 and width 301
        // give 150 to 451.
        return RECT{cx - width / 2, cy - height / 2, cx - width / 2 + width, cy - height / 2 + height};
    }
    const RECT placed = PlaceByCentring(workArea, width, height, hCentering, vCentering);
    lastCentre = POINT{placed.left + width / 2, placed.top + height / 2};
    return placed;
}
