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

RECT DialogRecord::PlaceWindow(const RECT& current) const
{
    RECT workArea{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
    return PlaceDialogWindow(current, workArea, UnitsToPixels(width) + marginRight + marginLeft,
                             UnitsToPixels(height) + marginBottom + marginTop, hCentering, vCentering, lastCentre);
}

RECT PlaceDialogWindow(const RECT& current, const RECT& workArea, int width, int height, int hCentering,
                       int vCentering, POINT& lastCentre)
{
    int left = 0;
    int top = 0;
    if (lastCentre.x != 0 && lastCentre.y != 0) {
        const int cx = current.left + (current.right - current.left) / 2;
        const int cy = current.top + (current.bottom - current.top) / 2;
        left = cx - width / 2;
        top = cy - height / 2;
        lastCentre = POINT{cx, cy};
    } else {
        left = workArea.left +
               static_cast<int>((workArea.right - workArea.left - width) * (hCentering / 100.0));
        top = workArea.top + static_cast<int>((workArea.bottom - workArea.top - height) * (vCentering / 100.0));
        lastCentre = POINT{left + width / 2, top + height / 2};
    }
    return RECT{left, top, left + width, top + height};
}
