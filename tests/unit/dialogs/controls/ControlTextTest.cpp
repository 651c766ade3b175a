/*
 * Checks how a control's text column and note column are split into style name, numbers, image
 * name and remaining text. The parsing fixture puts a column into a row, wraps the row in a record
 * and a test control, runs the parser and hands back the filled ControlText, so a case is one
 * string and its expected fields. A later test feeds the same parser from a fixture package, where
 * property references are resolved before the prefixes are looked for. Two small tests pin the
 * identifier rule and the steadiness of the theme probe.
 */
#include "dialogs/controls/ControlText.h"
#include "dialogs/drawing/UxThemeFunctions.h"
#include "dialogs/records/ControlRecordSet.h"
#include "dialogs/records/DialogRecord.h"
#include "dialogs/records/Identifier.h"
#include "tests/unit/DialogFakes.h"
#include "tests/unit/MsiFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Identifier, ALetterOrUnderscoreThenLettersDigitsUnderscoresAndDots)
{
    struct Case {
        const wchar_t* text;
        bool valid;
    } cases[] = {
        {L"Title", true},      {L"_x", true},         {L"Logo2.bmp", true}, {L"a_b.c_9", true},
        {L"", false},          {L"2Logo", false},     {L".x", false},       {L"Two words", false},
        {L"Tab\tname", false}, {L"\u00c4rger", false}, {L"x-y", false},      {L"x\\y", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidIdentifier(c.text), c.valid) << c.text;
}

class ControlTextParsing : public ::testing::Test {
protected:
    // Must stay above services_, which is built from it; members are initialised in the order they
    // are declared.
    PlainSession session_;
    TestServices services_{session_};
    ControlRow row_;

    // The result of the parser goes to parsed_, because the return value is the text itself. The
    // record and control end with this call, so callers read only the plain fields of what they
    // get back.
    ControlText Parse(const std::wstring& column, bool allowsStylePrefix = true, bool textIsImageName = false)
    {
        row_.text = column;
        ControlTableRecord record(row_);
        TestControl control(services_, &record);
        control.allowsStylePrefix = allowsStylePrefix;
        control.textIsImageName = textIsImageName;
        ControlText text(session_, control);
        // A marker: the text parser must leave the note alone, and the tests look for this value
        // afterwards.
        text.note = L"kept";
        parsed_ = ParseControlText(text);
        return text;
    }

    bool parsed_ = false;
};

TEST_F(ControlTextParsing, StyleAndNumberPrefixesComeOffTheFront)
{
    // Prefixes are taken from the front only: {\Title}{80}{5}Hello gives the style Title, then 80
    // and 5 in that order, then Hello. Empty braces count as the number 0. A brace that is never
    // closed is ordinary text and stays, but a closed prefix that is not a number ends the parsing
    // with an empty text.
    struct Case {
        const wchar_t* column;
        const wchar_t* style;
        std::vector<int> numbers;
        const wchar_t* text;
    } cases[] = {
        {L"Hello", L"", {}, L"Hello"},
        {L"{\\Title}{80}{5}Hello", L"Title", {80, 5}, L"Hello"},
        {L"{&Title}Hello", L"Title", {}, L"Hello"},
        // A number first: the style prefix that then leads is not a number.
        {L"{80}{\\Title}Hello", L"", {80}, L""},
        // A name with a blank is no style; the prefix then is not a number either.
        {L"{&Big Title}Hello", L"", {}, L""},
        {L"{}Hello", L"", {0}, L"Hello"},
        {L"{Hello", L"", {}, L"{Hello"},
        {L"{\\Title}{7}{Hello", L"Title", {7}, L"{Hello"},
        {L"{\\Title}", L"Title", {}, L""},
        {L"{\\}Hello", L"", {}, L""},
        {L"a{\\Title}Hello", L"", {}, L"a{\\Title}Hello"},
        {L"{x\\Title}Hello", L"", {}, L""},
    };
    for (const Case& c : cases) {
        const ControlText text = Parse(c.column);
        EXPECT_TRUE(parsed_) << c.column;
        EXPECT_EQ(text.styleName, c.style) << c.column;
        EXPECT_EQ(text.numbers, c.numbers) << c.column;
        EXPECT_EQ(text.text, c.text) << c.column;
        EXPECT_EQ(text.imageName, L"") << c.column;
        EXPECT_EQ(text.note, L"kept") << c.column;
    }
}

TEST_F(ControlTextParsing, WithoutStylePrefixesOrAsAnImageTheTextIsTakenWhole)
{
    ControlText plain = Parse(L"{\\Title}{80}Hello", false);
    EXPECT_EQ(plain.text, L"{\\Title}{80}Hello");
    EXPECT_EQ(plain.styleName, L"");
    EXPECT_TRUE(plain.numbers.empty());

    // An image name has to be a valid identifier. Big logo has a blank and ..\logo starts with a
    // dot, so both leave the name empty, yet the parser still returns true.
    struct Case {
        const wchar_t* column;
        const wchar_t* image;
    } images[] = {{L"Logo_2.bmp", L"Logo_2.bmp"}, {L"Big logo", L""}, {L"..\\logo", L""}, {L"{\\Title}x", L""}};
    for (const Case& c : images) {
        const ControlText image = Parse(c.column, true, true);
        EXPECT_TRUE(parsed_);
        EXPECT_EQ(image.imageName, c.image) << c.column;
        EXPECT_EQ(image.text, L"") << c.column;
    }

    Parse(L"");
    EXPECT_FALSE(parsed_);
}

TEST_F(ControlTextParsing, TheNoteTakesOnlyAStylePrefix)
{
    // At most one style prefix is taken, so {80} stays in the note. A style name with a blank
    // leaves the whole note as it was, whereas the same mistake in the text column empties the
    // text.
    struct Case {
        const wchar_t* data;
        bool allowsStylePrefix;
        bool parsed;
        const wchar_t* style;
        const wchar_t* note;
    } cases[] = {
        {L"{\\Small}{80}Details", true, true, L"Small", L"{80}Details"},
        {L"{\\Small}Details", false, true, L"", L"{\\Small}Details"},
        {L"{\\Two words}Details", true, true, L"", L"{\\Two words}Details"},
        {L"", true, false, L"", L""},
    };
    for (const Case& c : cases) {
        row_.data = c.data;
        ControlTableRecord record(row_);
        TestControl control(services_, &record);
        control.allowsStylePrefix = c.allowsStylePrefix;
        ControlText text(session_, control);
        // Both fields are filled beforehand: the style has to be replaced even when the note is
        // empty or names none, and the text has to survive.
        text.styleName = L"Earlier";
        text.text = L"stays";
        EXPECT_EQ(ParseNoteText(text), c.parsed) << c.data;
        EXPECT_EQ(text.styleName, c.style) << c.data;
        EXPECT_EQ(text.note, c.note) << c.data;
        EXPECT_EQ(text.text, L"stays") << c.data;
    }
}

TEST(ControlTextFormatting, ThePackagesTextIsFormattedBeforeItIsParsed)
{
    UniqueMsiHandle install = OpenFixturePackage(L"dialogs.msi", false);
    ASSERT_TRUE(install);
    MsiSession session(install.Get());
    // The dialog record is loaded first because the control set is loaded for that dialog.
    DialogRecord welcome(session);
    welcome.Load(L"WelcomeDlg");
    ControlRecordSet set(session);
    set.Load(welcome);
    TestServices services(session);
    TestControl control(services, set.Find(L"Title"));
    ControlText text(session, control);
    EXPECT_TRUE(ParseControlText(text));
    EXPECT_EQ(text.styleName, L"Title");
    EXPECT_EQ(text.text, L"Welcome");

    // The same ControlText is parsed again after the control is given another record, so the
    // parser has to read the control's current row and overwrite what the earlier run left.
    ControlRow row;
    row.text = L"[ProductName]";
    ControlTableRecord named(row);
    control.SetRecord(&named);
    EXPECT_TRUE(ParseControlText(text));
    EXPECT_EQ(text.text, L"Session Fixture");
    // A reference to an unknown property formats to nothing, which counts as an empty column: the
    // answer is false and the old text and style are cleared.
    row.text = L"[NOSUCHPROPERTY]";
    ControlTableRecord nothing(row);
    control.SetRecord(&nothing);
    EXPECT_FALSE(ParseControlText(text));
    EXPECT_EQ(text.text, L"");
    EXPECT_EQ(text.styleName, L"");
}

TEST(UxThemeProbe, TheAnswerIsTheSameEveryTime)
{
    const bool first = IsUxThemeAvailable();
    EXPECT_TRUE(first);
    EXPECT_EQ(IsUxThemeAvailable(), first);
}

}  // namespace
