#pragma once
// One row of the package's `Dialog` table, as the dialog window shows it and
// as the installation run reads it to learn whether a dialog is modal.

#include "session/msi/RowCollector.h"

#include <windows.h>

#include <string>

class MsiSession;

namespace DialogAttribute {
constexpr int Modal = 0x2;
constexpr int Minimize = 0x4;
constexpr int RtlReadingOrder = 0x80;
constexpr int RightAligned = 0x100;
constexpr int LeftScroll = 0x200;
}  // namespace DialogAttribute

class DialogRecord final : public TableRowSink {
public:
    explicit DialogRecord(MsiSession& session) : session(session) {}

    // True even when no row has the name: the fields then stay as they were.
    bool Load(const std::wstring& name);
    bool OnRow(const RowValues& row) override;

    std::wstring FormatTitle() const;
    int GetExStyles() const;
    // Where the window goes, in screen coordinates: a spawned dialog and the
    // first dialog of the run by their centring in the work area, every later
    // one centred where the window is now.
    RECT PlaceWindow(const RECT& current, bool spawned) const;

    MsiSession& session;
    // Between the window rectangle and the client rectangle, in pixels; set
    // when the dialog window initialises.
    int marginLeft = 0;
    int marginTop = 0;
    int marginRight = 0;
    int marginBottom = 0;
    std::wstring dialog;
    int hCentering = 50;
    int vCentering = 50;
    // In installer units.
    int width = 0;
    int height = 0;
    int attributes = 0;
    std::wstring title;
    std::wstring controlFirst;
    std::wstring controlDefault;
    std::wstring controlCancel;
};

// A window of the size placed by its centring percentages in the work area.
RECT PlaceByCentring(const RECT& workArea, int width, int height, int hCentering, int vCentering);

// The placement itself. A last centre with both coordinates non-zero means a
// dialog was placed before; the centre is updated.
RECT PlaceDialogWindow(const RECT& current, const RECT& workArea, int width, int height, int hCentering,
                       int vCentering, POINT& lastCentre);
