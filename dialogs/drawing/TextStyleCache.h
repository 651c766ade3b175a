#pragma once
// The package's `TextStyle` rows and one font for each, made the first time a
// control asks for it. A name that is empty or unknown gets the style that the
// `DefaultUIFont` property names.

#include "core/Handle.h"
#include "session/msi/RowCollector.h"

#include <windows.h>

#include <string>
#include <unordered_map>

class MsiSession;

struct TextStyleRecord {
    std::wstring textStyle;
    std::wstring faceName;
    // In points.
    int size = 0;
    // Red + 256 x green + 65536 x blue.
    int color = 0;
    // 1 bold, 2 italic, 4 underline, 8 strike-out.
    int styleBits = 0;
};

namespace TextStyleBits {
constexpr int Bold = 1;
constexpr int Italic = 2;
constexpr int Underline = 4;
constexpr int StrikeOut = 8;
}  // namespace TextStyleBits

class TextStyleCache final : public TableRowSink {
public:
    bool Load(MsiSession& session);
    bool IsEmpty() const { return styles_.empty(); }
    // The density fonts are sized for, from the first dialog window's device
    // context; without one the screen's is read.
    void SetPixelsPerInch(int pixels) { pixelsPerInch_ = pixels; }

    // Null, and colour 0, when neither the name nor the default style exists:
    // the control then keeps the dialog's font.
    HFONT GetFont(const std::wstring& name);
    int GetColor(const std::wstring& name);

    // A name already present keeps its first row.
    bool OnRow(const RowValues& row) override;

private:
    const TextStyleRecord* FindStyle(const std::wstring& name);
    int PixelsPerInch() const;

    MsiSession* session_ = nullptr;
    std::unordered_map<std::wstring, TextStyleRecord> styles_;
    // By style name; deleted with the cache.
    std::unordered_map<std::wstring, UniqueGdiObject> fonts_;
    int pixelsPerInch_ = 0;
};

// The font a style asks for, at the density given.
LOGFONTW TextStyleFont(const TextStyleRecord& style, int pixelsPerInch);

// The process-wide cache the dialog windows give their controls.
TextStyleCache& TheTextStyleCache();
