/*
 * Covers the step from a text style record to a font description, and the cache that loads the
 * styles of a session and hands out fonts and colours by name. Names the cache does not know fall
 * back to the default style, or to no font if that style is missing.
 */
#include "dialogs/drawing/TextStyleCache.h"
#include "session/msi/MsiSession.h"
#include "tests/unit/MsiFixture.h"

#include <gtest/gtest.h>

namespace {

LOGFONTW FontOf(HFONT font)
{
    // Zeroed first, so a null font is described by zeros instead of stray memory.
    LOGFONTW described{};
    ::GetObjectW(font, sizeof described, &described);
    return described;
}

TEST(TextStyleFont, StyleBitsAndSizeGiveTheFont)
{
    // The height is size * pixelsPerInch / 72, rounded and negated: 12 * 96 / 72 = 16, and 8 * 96
    // / 72 = 10.67 gives -11. Bits 3 mean bold and italic, bits 12 underline and strikeout.
    struct Case {
        int size, styleBits, pixelsPerInch;
        LONG height, weight;
        BYTE italic, underline, strikeOut;
    } cases[] = {
        {12, 0, 96, -16, FW_NORMAL, 0, 0, 0},
        {12, 0, 120, -20, FW_NORMAL, 0, 0, 0},
        {12, 3, 96, -16, FW_BOLD, 1, 0, 0},
        {8, 12, 96, -11, FW_NORMAL, 0, 1, 1},
        {0, 0, 96, 0, FW_NORMAL, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const LOGFONTW font = TextStyleFont(TextStyleRecord{L"S", L"Tahoma", c.size, 0, c.styleBits}, c.pixelsPerInch);
        EXPECT_EQ(font.lfHeight, c.height) << c.size << " " << c.styleBits;
        EXPECT_EQ(font.lfWeight, c.weight) << c.styleBits;
        EXPECT_EQ(font.lfItalic, c.italic) << c.styleBits;
        EXPECT_EQ(font.lfUnderline, c.underline) << c.styleBits;
        EXPECT_EQ(font.lfStrikeOut, c.strikeOut) << c.styleBits;
        EXPECT_EQ(font.lfCharSet, DEFAULT_CHARSET);
        EXPECT_STREQ(font.lfFaceName, L"Tahoma");
    }
}

class TextStyles : public ::testing::Test {
protected:
    UniqueMsiHandle install_ = OpenFixturePackage(L"dialogs.msi", false);
    MsiSession session_{install_.Get()};

    void SetUp() override { ASSERT_TRUE(install_); }
};

TEST_F(TextStyles, EachStyleHasOneFontAndUnknownNamesShareTheDefaultOne)
{
    TextStyleCache cache;
    EXPECT_TRUE(cache.IsEmpty());
    EXPECT_TRUE(cache.Load(session_));
    EXPECT_FALSE(cache.IsEmpty());
    cache.SetPixelsPerInch(96);

    HFONT title = cache.GetFont(L"Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(cache.GetFont(L"Title"), title);
    EXPECT_EQ(FontOf(title).lfHeight, -16);
    EXPECT_EQ(FontOf(title).lfWeight, FW_BOLD);
    EXPECT_EQ(FontOf(title).lfItalic, 1);
    // Colours are COLORREF values with red in the low byte: 255 is red, 65280 (0x00FF00) is green.
    EXPECT_EQ(cache.GetColor(L"Title"), 255);
    EXPECT_EQ(cache.GetColor(L"Marks"), 65280);
    EXPECT_EQ(FontOf(cache.GetFont(L"Marks")).lfStrikeOut, 1);

    HFONT standard = cache.GetFont(L"DlgFont8");
    ASSERT_NE(standard, nullptr);
    EXPECT_NE(standard, title);
    // The lower-case "title" falls back too, so style names are case-sensitive.
    for (const wchar_t* name : {L"", L"NoSuchStyle", L"title"})
        EXPECT_EQ(cache.GetFont(name), standard) << name;
    EXPECT_EQ(cache.GetColor(L"NoSuchStyle"), 0);
}

TEST_F(TextStyles, WithoutADefaultStyleUnknownNamesGetNoFont)
{
    // DefaultUIFont names the fallback style and is set before Load; known styles such as Title do
    // not depend on it.
    ASSERT_TRUE(session_.SetProperty(L"DefaultUIFont", L"Missing"));
    TextStyleCache cache;
    cache.Load(session_);
    EXPECT_EQ(cache.GetFont(L"NoSuchStyle"), nullptr);
    EXPECT_EQ(cache.GetColor(L"NoSuchStyle"), 0);
    EXPECT_NE(cache.GetFont(L"Title"), nullptr);
}

}  // namespace
