/*
 * Creates the dialog's static controls, the hyperlink and the progress bar as real windows and
 * compares their styles, ids, texts, fonts and images with tables of expected values. Rows built
 * by Row become records, and a control made from a record is then questioned through window
 * messages as well as its own methods. The parsing of anchors and the choice of icon sizes are
 * also tested without a window. Property changes and events are handed to the controls directly by
 * the tests.
 */
#include "dialogs/controls/BitmapControl.h"
#include "dialogs/controls/EventMappingSubscribers.h"
#include "dialogs/controls/HyperlinkControl.h"
#include "dialogs/controls/HyperlinkText.h"
#include "dialogs/controls/IconControl.h"
#include "dialogs/controls/LineControl.h"
#include "dialogs/controls/ProgressBarControl.h"
#include "dialogs/controls/TextControl.h"
#include "dialogs/drawing/IconFile.h"
#include "dialogs/records/DisplayAttributes.h"
#include "session/events/EventNameTable.h"
#include "tests/NarrowText.h"
#include "tests/harness/Wait.h"
#include "tests/unit/BitmapPixels.h"
#include "tests/unit/ImageControlFixture.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <fstream>
#include <string>

namespace {

using namespace ControlAttribute;

// Gives the tests a row with fixed dialog and control names, so that a case states just what it
// varies.
ControlRow Row(const wchar_t* type, int attributes, const wchar_t* text, const wchar_t* property = L"")
{
    ControlRow row;
    row.dialog = L"Tests";
    row.control = L"Shown";
    row.type = type;
    row.attributes = attributes;
    row.text = text;
    row.property = property;
    return row;
}

SIZE IconSize(HICON icon)
{
    // GetIconInfo hands out copies of both bitmaps, which the caller has to delete. It fails for a
    // null icon, and the resulting size of 0 is how a test recognizes that no icon was loaded.
    ICONINFO info{};
    if (!::GetIconInfo(icon, &info))
        return {0, 0};
    // A monochrome icon has no colour bitmap. Its mask then holds two images on top of each other,
    // so the height would be doubled while the width stays right.
    const SIZE size = BitmapSize(info.hbmColor ? info.hbmColor : info.hbmMask);
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    return size;
}

TEST(HyperlinkText, TheFirstAnchorGivesUrlAndLabel)
{
    // A url needs both of its quotes: without the closing one, or with none at all, url and label
    // stay empty. A missing closing tag costs the label alone, and the url is still found. Text
    // around the anchor and a second anchor are ignored.
    struct Case {
        const wchar_t* text;
        const wchar_t* url;
        const wchar_t* label;
    } cases[] = {
        {L"Read <a href=\"http://127.0.0.1/notes\">the notes</a> first", L"http://127.0.0.1/notes", L"the notes"},
        {L"<a href=\"one\">first</a> and <a href=\"two\">second</a>", L"one", L"first"},
        {L"<a href=\"u\">no closing tag", L"u", L""},
        {L"<a href=\"u>label</a>", L"", L""},
        {L"<a href=u>label</a>", L"", L""},
        {L"no anchor at all", L"", L""},
    };
    for (const Case& c : cases) {
        const HyperlinkParts parts = ParseHyperlinkText(c.text);
        EXPECT_EQ(parts.url, c.url) << Narrow(c.text);
        EXPECT_EQ(parts.label, c.label) << Narrow(c.text);
    }
}

TEST(IconFile, TheSizeComesFromTheAttributesOrEachExtentOfTheWindow)
{
    // Without size attributes width and height are chosen separately, going down to a standard
    // size: 300 by 20 gives 256 by 16, and 130 gives 128. An extent of 10, below the smallest size
    // of 16, gives 64 instead. Size attributes override the window, and both bits together mean
    // 48, not 16 or 32.
    struct Case {
        int attributes, width, height;
        SIZE size;
    } cases[] = {
        {0, 40, 40, {32, 32}},       {0, 10, 10, {64, 64}},    {0, 300, 20, {256, 16}},
        {0, 64, 130, {64, 128}},     {IconSize16, 200, 200, {16, 16}}, {IconSize32, 10, 10, {32, 32}},
        {IconSize16 | IconSize32, 10, 300, {48, 48}},
    };
    for (const Case& c : cases) {
        const SIZE size = ChooseIconSize(c.attributes, c.width, c.height);
        EXPECT_EQ(size.cx, c.size.cx) << c.attributes << " " << c.width;
        EXPECT_EQ(size.cy, c.size.cy) << c.attributes << " " << c.height;
    }
}

class StaticControls : public ImageControlFixture {};

TEST_F(StaticControls, StaticWindowsTakeTheirStylesAndIdsCountingUpAcrossDialogs)
{
    // The styles are compared whole, so an extra bit fails as much as a missing one. The first two
    // cases differ in Enabled, and its absence adds 0x08000000 to the style.
    struct Case {
        const wchar_t* type;
        int attributes;
        DWORD style;
        DWORD exStyle;
        const wchar_t* text;
    } cases[] = {
        {L"Text", Enabled, 0x46000000, WS_EX_TRANSPARENT, L"caption"},
        {L"Text", 0, 0x4E000000, WS_EX_TRANSPARENT, L"caption"},
        {L"Text", Enabled | NoPrefix | NoWrap, 0x46000000 | SS_NOPREFIX | SS_ENDELLIPSIS, WS_EX_TRANSPARENT,
         L"caption"},
        {L"Bitmap", Enabled, 0x4600020E, 0, L"Bitmap"},
        {L"Icon", Enabled, 0x46000003 | SS_REALSIZECONTROL, 0, L"Icon"},
        // A sunken static gets the static edge of its own.
        {L"Line", Enabled, 0x46001010, WS_EX_STATICEDGE, L"Line"},
    };
    PlainSession otherSession;
    TestServices otherDialog(otherSession);
    // One below the lowest id allowed, so the first control passes the same comparison as the
    // later ones.
    int lastId = 99;
    bool inOther = false;
    for (const Case& c : cases) {
        std::unique_ptr<DialogControl> control;
        const std::wstring type = c.type;
        // Switching dialogs on every turn shows that the ids come from one shared count: a count
        // kept by each dialog would give the second control no higher id than the first. The cast
        // gives both branches the same base type.
        DialogServices& services = inOther ? static_cast<DialogServices&>(otherDialog) : services_;
        inOther = !inOther;
        if (type == L"Text")
            control = std::make_unique<TextControl>(services);
        else if (type == L"Bitmap")
            control = std::make_unique<BitmapControl>(services);
        else if (type == L"Icon")
            control = std::make_unique<IconControl>(services);
        else
            control = std::make_unique<LineControl>(services);
        // The picture name must not turn up as the window text; controls other than Text are
        // expected to carry their type name there.
        const ControlRecord& record = Record(Row(c.type, c.attributes, type == L"Text" ? L"caption" : L"picture"));
        control->SetRecord(&record);
        HWND window = control->Create(0, 0, 60, 30);
        ASSERT_NE(window, nullptr);
        control->Init();
        EXPECT_EQ(WindowStyle(window), c.style) << Narrow(c.type) << " " << c.attributes;
        EXPECT_EQ(static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE)), c.exStyle) << Narrow(c.type);
        EXPECT_EQ(WindowText(window), c.text) << Narrow(c.type);
        const int id = ::GetDlgCtrlID(window);
        EXPECT_GE(id, 100);
        // The control of the previous turn is already destroyed, so this also shows that a freed
        // id is not handed out again.
        EXPECT_GT(id, lastId);
        lastId = id;
    }
}

TEST_F(StaticControls, TextShowsItsStyleFontAndFormatsSizesFromHalfItsNumber)
{
    // A leading {\Name} selects the style and is cut from the shown text, while [ProductName] is
    // replaced by the property's value. With FormatSize the number is halved to kilobytes: 3000
    // gives 1500 KB, and 1500 / 1024 is shown as 1.46 MB. 2049 gives 1 MB, the odd half being
    // dropped, and text that is no number counts as 0.
    struct Case {
        int attributes;
        const wchar_t* text;
        const wchar_t* shown;
        const wchar_t* style;
    } cases[] = {
        {Enabled, L"{\\Title}Welcome [ProductName]", L"Welcome Session Fixture", L"Title"},
        {Enabled, L"plain", L"plain", L""},
        {Enabled | FormatSize, L"2049", L"1 MB", L""},
        {Enabled | FormatSize, L"{\\Marks}3000", L"1.46 MB", L"Marks"},
        {Enabled | FormatSize, L"not a number", L"0 KB", L""},
    };
    for (const Case& c : cases) {
        auto text = MakeControl<TextControl>(services_, Record(Row(L"Text", c.attributes, c.text)));
        EXPECT_EQ(WindowText(text->GetHwnd()), c.shown) << Narrow(c.text);
        // Compares handles, not font properties: the control has to use the very font that the
        // style table returns for this name.
        EXPECT_EQ(reinterpret_cast<HFONT>(::SendMessageW(text->GetHwnd(), WM_GETFONT, 0, 0)),
                  services_.styles.GetFont(c.style))
            << Narrow(c.text);
        EXPECT_EQ(text->GetTextColor(services_.styles), services_.styles.GetColor(c.style));
    }
    auto transparent = MakeControl<TextControl>(services_, Record(Row(L"Text", Enabled | Transparent, L"x")));
    EXPECT_TRUE(transparent->IsTransparent());
    EXPECT_FALSE(MakeControl<TextControl>(services_, Record(Row(L"Text", Enabled, L"x")))->IsTransparent());
}

TEST_F(StaticControls, TextFollowsItsPropertyOnlyWhenItRefersToIt)
{
    ASSERT_TRUE(session_.SetProperty(L"TARGET", L"C:\\First"));
    // Both controls are bound to TARGET, but just the first one mentions it in its text. The
    // second must stay as it was although its bound property changes.
    auto follows = MakeControl<TextControl>(services_, Record(Row(L"Text", Enabled, L"Into [TARGET]", L"TARGET")));
    auto keeps = MakeControl<TextControl>(services_, Record(Row(L"Text", Enabled, L"Into [OTHER]", L"TARGET")));
    EXPECT_EQ(WindowText(follows->GetHwnd()), L"Into C:\\First");
    // OTHER has no value yet and is formatted to nothing.
    EXPECT_EQ(WindowText(keeps->GetHwnd()), L"Into ");

    ASSERT_TRUE(session_.SetProperty(L"TARGET", L"C:\\Second"));
    ASSERT_TRUE(session_.SetProperty(L"OTHER", L"changed"));
    EXPECT_TRUE(follows->OnPropertyChanged(L"TARGET"));
    // False tells the caller that the text was left alone. OTHER has a new value by now, so
    // formatting the text again would have shown it.
    EXPECT_FALSE(keeps->OnPropertyChanged(L"TARGET"));
    EXPECT_FALSE(follows->OnPropertyChanged(L"OTHER"));
    EXPECT_EQ(WindowText(follows->GetHwnd()), L"Into C:\\Second");
    EXPECT_EQ(WindowText(keeps->GetHwnd()), L"Into ");

    // What its EventMapping rows send it.
    TextSubscriber actionText(*follows);
    // The event's text replaces the formatted one entirely, including the part that did not come
    // from the property.
    actionText.OnEvent(EventMessage(EventId::ActionText, L"Copying files"));
    EXPECT_EQ(WindowText(follows->GetHwnd()), L"Copying files");
}

TEST_F(StaticControls, ABitmapFillsTheControlOrKeepsItsOwnSizeAndABadImageShowsNothing)
{
    // The control is 200 by 100 and the picture 100 by 50. Without FixedSize the bitmap is
    // stretched to the control. Data that is no image and a name that does not exist both end with
    // no bitmap instead of a failure.
    struct Case {
        int attributes;
        const wchar_t* image;
        SIZE size;
    } cases[] = {
        {Enabled, L"picture", {200, 100}},
        {Enabled | FixedSize, L"picture", {100, 50}},
        {Enabled, L"notpicture", {0, 0}},
        {Enabled, L"absent", {0, 0}},
    };
    for (const Case& c : cases) {
        auto bitmap = MakeControl<BitmapControl>(services_, Record(Row(L"Bitmap", c.attributes, c.image)), 200, 100);
        HBITMAP shown = bitmap->Shown();
        // The window and the control have to agree on the bitmap, also when there is none.
        EXPECT_EQ(reinterpret_cast<HBITMAP>(::SendMessageW(bitmap->GetHwnd(), STM_GETIMAGE, IMAGE_BITMAP, 0)), shown);
        if (c.size.cx == 0) {
            EXPECT_EQ(shown, nullptr) << Narrow(c.image);
            continue;
        }
        ASSERT_NE(shown, nullptr);
        const SIZE size = BitmapSize(shown);
        EXPECT_EQ(size.cx, c.size.cx) << c.attributes;
        EXPECT_EQ(size.cy, c.size.cy) << c.attributes;
        // The middle and the last corner are both sampled, so a picture merely copied into part of
        // a larger bitmap would be noticed.
        EXPECT_EQ(BitmapPixel(shown, size.cx / 2, size.cy / 2), RGB(255, 0, 0));
        EXPECT_EQ(BitmapPixel(shown, size.cx - 1, size.cy - 1), RGB(255, 0, 0));
    }
}

TEST_F(StaticControls, AnIconLoadsAtTheChosenSizeAndScalesUnlessFixed)
{
    // The sizes follow the rules for ChooseIconSize: 40 gives 32, 10 gives 64, and both size bits
    // give 48. FixedSize leaves the chosen size alone and swaps SS_REALSIZECONTROL for
    // SS_CENTERIMAGE, so the icon is centred instead of scaled. A missing icon gives width 0 and
    // keeps its sizing style.
    struct Case {
        int attributes;
        int extent;
        const wchar_t* image;
        LONG size;
        DWORD sizing;
    } cases[] = {
        {Enabled, 40, L"sizes", 32, SS_REALSIZECONTROL},
        {Enabled, 10, L"sizes", 64, SS_REALSIZECONTROL},
        {Enabled | IconSize16 | IconSize32, 40, L"sizes", 48, SS_REALSIZECONTROL},
        {Enabled | FixedSize, 40, L"sizes", 32, SS_CENTERIMAGE},
        {Enabled, 40, L"absent", 0, SS_REALSIZECONTROL},
    };
    for (const Case& c : cases) {
        auto icon =
            MakeControl<IconControl>(services_, Record(Row(L"Icon", c.attributes, c.image)), c.extent, c.extent);
        HICON shown = icon->Shown();
        EXPECT_EQ(reinterpret_cast<HICON>(::SendMessageW(icon->GetHwnd(), STM_GETICON, 0, 0)), shown);
        EXPECT_EQ(IconSize(shown).cx, c.size) << c.attributes << " " << c.extent;
        EXPECT_EQ(WindowStyle(icon->GetHwnd()) & (SS_CENTERIMAGE | SS_REALSIZECONTROL), c.sizing) << c.attributes;
    }
}

TEST_F(StaticControls, AHyperlinkShowsItsAnchorsLabelAndAClickOpensTheUrl)
{
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    // The script writes the marker beside itself, as %~dp0 is the folder of the running script. A
    // marker left by an earlier run is deleted before the click, or it would make the wait below
    // succeed at once.
    const std::wstring marker = std::wstring(temp) + L"statics_link_opened.txt";
    const std::wstring script = std::wstring(temp) + L"statics_link.cmd";
    ::DeleteFileW(marker.c_str());
    {
        // The inner block closes the stream, so the script is complete on disk and no longer held
        // open when the click runs it.
        std::ofstream out(script.c_str());
        out << "@echo opened> \"%~dp0statics_link_opened.txt\"\r\n";
    }
    const std::wstring text = L"{\\Title}See <a href=\"" + script + L"\">the notes</a> first";
    auto link = MakeControl<HyperlinkControl>(services_, Record(Row(L"Hyperlink", Enabled, text.c_str())));
    HWND window = link->GetHwnd();
    EXPECT_EQ(WindowText(window), L"the notes");
    EXPECT_EQ(::GetDlgCtrlID(window), 0);
    // SS_NOTIFY is masked out, so the test accepts the window with or without it.
    EXPECT_EQ(WindowStyle(window) & ~SS_NOTIFY, 0x46010000u);

    ::SendMessageW(window, WM_LBUTTONUP, 0, 0);
    EXPECT_TRUE(link->Link().IsVisited());
    // The script runs in a process of its own and may finish after the click has returned, hence
    // the wait.
    EXPECT_TRUE(WaitUntil([&] { return ::GetFileAttributesW(marker.c_str()) != INVALID_FILE_ATTRIBUTES; }));

    auto unclosed = MakeControl<HyperlinkControl>(
        services_, Record(Row(L"Hyperlink", Enabled, L"<a href=\"http://127.0.0.1/\">never closed")));
    EXPECT_EQ(WindowText(unclosed->GetHwnd()), L"");
    ::DeleteFileW(marker.c_str());
    ::DeleteFileW(script.c_str());
}

TEST_F(StaticControls, AProgressBarIsSmoothUnlessInBlocksAndFollowsItsProgressEvents)
{
    auto blocks = MakeControl<ProgressBarControl>(services_, Record(Row(L"ProgressBar", Enabled | ProgressBlocks, L"")));
    auto bar = MakeControl<ProgressBarControl>(services_, Record(Row(L"ProgressBar", Enabled, L"")));
    HWND window = bar->GetHwnd();
    wchar_t className[32] = {};
    ::GetClassNameW(window, className, 32);
    EXPECT_STREQ(className, PROGRESS_CLASSW);
    EXPECT_EQ(WindowStyle(window), 0x46000000u | PBS_SMOOTH);
    EXPECT_EQ(WindowStyle(blocks->GetHwnd()), 0x46000000u);
    EXPECT_EQ(::GetDlgCtrlID(window), 0);
    // FALSE asks for the upper limit of the range, which is 100 before a reset arrives.
    EXPECT_EQ(::SendMessageW(window, PBM_GETRANGE, FALSE, 0), 100);

    ProgressSubscriber progress(*bar);
    EventMessage reset(EventId::QmResetProgress);
    // A reset carries the new upper limit in value2 and a report carries the progress there. After
    // a reset to 200, a report of 50 puts the bar at 50 of 200, a quarter of its length, and
    // leaves the limit unchanged.
    reset.value2 = 200;
    progress.OnEvent(reset);
    EventMessage report(EventId::QmProgressReport);
    report.value2 = 50;
    progress.OnEvent(report);
    EXPECT_EQ(::SendMessageW(window, PBM_GETPOS, 0, 0), 50);
    EXPECT_EQ(::SendMessageW(window, PBM_GETRANGE, FALSE, 0), 200);
}

}  // namespace
