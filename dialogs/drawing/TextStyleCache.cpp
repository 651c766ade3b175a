/*
 * Turns the package's text styles into GDI fonts and colours. Load runs the query and takes its
 * rows through OnRow. GetFont and GetColor both resolve a name through FindStyle, and GetFont
 * builds a missing font with TextStyleFont and keeps it for later callers. The session given to
 * Load is kept by pointer for the fallback and must outlive those lookups.
 */
#include "dialogs/drawing/TextStyleCache.h"

#include "core/Text.h"
#include "core/WindowDc.h"
#include "session/msi/MsiSession.h"

#include <cwchar>

bool TextStyleCache::Load(MsiSession& session)
{
    session_ = &session;
    return session.Query(L"TextStyle", {L"TextStyle", L"FaceName", L"Size", L"Color", L"StyleBits"}, {}, {}, {},
                         *this);
}

bool TextStyleCache::OnRow(const RowValues& row)
{
    styles_.try_emplace(row[0], TextStyleRecord{row[0], row[1], StringToInt(row[2]), StringToInt(row[3]),
                                                StringToInt(row[4])});
    return true;
}

const TextStyleRecord* TextStyleCache::FindStyle(const std::wstring& name)
{
    if (!name.empty()) {
        auto found = styles_.find(name);
        if (found != styles_.end())
            return &found->second;
    }
    if (!session_)
        return nullptr;
    auto fallback = styles_.find(session_->GetProperty(L"DefaultUIFont"));
    return fallback == styles_.end() ? nullptr : &fallback->second;
}

int TextStyleCache::PixelsPerInch() const
{
    if (pixelsPerInch_)
        return pixelsPerInch_;
    const WindowDc screen(nullptr);
    return screen.Get() ? ::GetDeviceCaps(screen.Get(), LOGPIXELSY) : 96;
}

HFONT TextStyleCache::GetFont(const std::wstring& name)
{
    const TextStyleRecord* style = FindStyle(name);
    if (!style)
        return nullptr;
    // Keyed by the style found, not the name asked for, so unknown names share the default style's
    // one font. A font already made keeps its size, so the density has to be set before the first
    // request.
    UniqueGdiObject& font = fonts_[style->textStyle];
    if (!font) {
        const LOGFONTW wanted = TextStyleFont(*style, PixelsPerInch());
        font.Reset(::CreateFontIndirectW(&wanted));
    }
    return static_cast<HFONT>(font.Get());
}

int TextStyleCache::GetColor(const std::wstring& name)
{
    const TextStyleRecord* style = FindStyle(name);
    return style ? style->color : 0;
}

LOGFONTW TextStyleFont(const TextStyleRecord& style, int pixelsPerInch)
{
    LOGFONTW font{};
    // A negative height asks for the character height rather than the cell height. 9 points at 96
    // pixels per inch give 9 x 96 / 72 = 12, so -12.
    font.lfHeight = -::MulDiv(style.size, pixelsPerInch, 72);
    font.lfWeight = (style.styleBits & TextStyleBits::Bold) ? FW_BOLD : FW_NORMAL;
    font.lfItalic = (style.styleBits & TextStyleBits::Italic) ? TRUE : FALSE;
    font.lfUnderline = (style.styleBits & TextStyleBits::Underline) ? TRUE : FALSE;
    font.lfStrikeOut = (style.styleBits & TextStyleBits::StrikeOut) ? TRUE : FALSE;
    font.lfCharSet = DEFAULT_CHARSET;
    // At most 31 characters are copied; the zeroed struct supplies the terminator after them.
    std::wcsncpy(font.lfFaceName, style.faceName.c_str(), LF_FACESIZE - 1);
    return font;
}

TextStyleCache& TheTextStyleCache()
{
    static TextStyleCache cache;
    return cache;
}
