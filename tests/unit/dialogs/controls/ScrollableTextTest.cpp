#include "core/SystemLibrary.h"
#include "dialogs/controls/RtfGroups.h"
#include "dialogs/controls/ScrollableTextControl.h"
#include "session/events/EventNameTable.h"
#include "tests/unit/DialogFakes.h"
#include "window/WindowSubclass.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ScrollableText, TheTextCountsAsReadWithinFiveLinesOfItsEnd)
{
    // The cases fit first + shown + delta + 5 >= lines. From the top, 0 + 10 + 5 reaches 15 lines
    // but not 16. A pending movement of 15 brings 70 + 10 + 5 up to the 100 needed, and one of -10
    // takes 90 + 10 + 5 back to 95.
    struct Case {
        int first, shown, delta, lines;
        bool read;
    } cases[] = {
        {0, 10, 0, 15, true},  {0, 10, 0, 16, false}, {80, 10, 0, 100, false}, {85, 10, 0, 100, true},
        {70, 10, 15, 100, true}, {0, 0, 0, 1, true},  {90, 10, -10, 100, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CountsAsRead(c.first, c.shown, c.delta, c.lines), c.read)
            << c.first << " " << c.shown << " " << c.delta << " " << c.lines;
}

// The dialog window's part: notifications go back to the control that sent them.
class NotifyReflector final : public WindowSubclass {
    std::optional<LRESULT> HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_NOTIFY)
            return std::nullopt;
        // The added 0x2000 keeps the reflected message apart from a plain WM_NOTIFY. The control's
        // answer is returned as the dialog's own, so it gets back to the sender.
        return ::SendMessageW(reinterpret_cast<const NMHDR*>(lParam)->hwndFrom, message + 0x2000, wParam, lParam);
    }
};

std::wstring RtfLines(int count)
{
    std::wstring rtf = L"{\\rtf1\\ansi ";
    // Lines this short do not wrap in a control 200 wide, so count can be compared with the line
    // numbers the RichEdit reports.
    for (int i = 1; i <= count; ++i)
        rtf += L"Line " + std::to_wstring(i) + L"\\par ";
    return rtf + L"}";
}

class ScrollableTextTest : public ::testing::Test {
protected:
    // Declared first and therefore destroyed last: the library has to outlast the windows of its
    // class.
    UniqueModule richEdit_ = LoadSystemLibrary(L"riched20.dll");
    PlainSession session_;
    TestServices services_{session_};
    NotifyReflector reflector_;
    RecordingListener published_;
    ControlRow row_;

    void SetUp() override
    {
        ASSERT_TRUE(richEdit_);
        ASSERT_TRUE(reflector_.Attach(services_.GetHwnd()));
        ::ShowWindow(services_.GetHwnd(), SW_SHOWNOACTIVATE);
        services_.bus.Subscribe(EventId::SetProperty, published_);
        row_.dialog = L"LicenseDlg";
        row_.control = L"Licence";
        row_.type = L"ScrollableText";
        row_.attributes = 3;
        row_.property = L"LICENCE_READ";
    }
    // published_ is destroyed before services_, so it has to leave the bus while both still exist.
    void TearDown() override { services_.bus.Unsubscribe(EventId::SetProperty, published_); }

    // The record is passed by address; the callers declare it before the control, so it outlives
    // the control. A text that is short enough has already been reported when this returns.
    std::unique_ptr<ScrollableTextControl> Make(const ControlTableRecord& record)
    {
        auto control = std::make_unique<ScrollableTextControl>(services_);
        control->SetRecord(&record);
        EXPECT_NE(control->Create(10, 10, 200, 80), nullptr);
        control->Init();
        return control;
    }
    int Reports() const { return static_cast<int>(published_.messages.size()); }
};

TEST_F(ScrollableTextTest, ShowsTheRtfOfItsTextInAReadOnlyRichEdit)
{
    row_.text = L"{\\rtf1\\ansi Licence {\\b terms} \\'e9t\\'e9\\par}";
    ControlTableRecord record(row_);
    auto control = Make(record);
    HWND window = control->GetHwnd();
    wchar_t className[32] = {};
    ::GetClassNameW(window, className, 32);
    EXPECT_STREQ(className, L"RichEdit20W");
    // The RichEdit drops WS_VSCROLL itself while the text needs no scroll bar.
    const LONG style = ::GetWindowLongW(window, GWL_STYLE);
    const LONG expected = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP | ES_READONLY | ES_MULTILINE;
    EXPECT_EQ(style & expected, expected);
    EXPECT_FALSE(style & WS_DISABLED);
    wchar_t text[64] = {};
    ::GetWindowTextW(window, text, 64);
    // \'e9 is the byte E9, an e with an acute accent in the ANSI code page. The closing \par
    // leaves no line break in the window text.
    EXPECT_STREQ(text, L"Licence terms \u00e9t\u00e9");
}

TEST(RtfGroups, GroupsDeeperThanTheRichEditTakesMergeIntoTheirEnclosingGroup)
{
    struct Case {
        std::string rtf;
        int depth;
        std::string flat;
    } cases[] = {
        {"{\\rtf1 {\\b bold} plain}", 2, "{\\rtf1 {\\b bold} plain}"},
        {"{\\rtf1 {\\b {\\i both}} plain}", 2, "{\\rtf1 {\\b \\i both} plain}"},
        // Escaped braces are text.
        {"{\\rtf1 {a \\{ b \\} {c}}}", 2, "{\\rtf1 {a \\{ b \\} c}}"},
        {"{\\rtf1 {\\\\}}", 1, "{\\rtf1 \\\\}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FlattenDeepGroups(c.rtf, c.depth), c.flat) << c.rtf;
}

// Texts the RichEdit cannot take as they are: the control is made all the
// same, and the dialog with it. Groups nested too deep stop the RichEdit.
TEST_F(ScrollableTextTest, ATextTheRichEditCannotTakeShowsWithinItsLimitsOrEmpty)
{
    std::wstring nested = L"{\\rtf1\\ansi ";
    for (int i = 0; i < 40; ++i)
        nested += L"{\\b ";
    nested += L"Deep text";
    for (int i = 0; i < 40; ++i)
        nested += L"}";
    nested += L"}";
    struct Case {
        std::wstring rtf;
        const wchar_t* shown;
    } cases[] = {
        {nested, L"Deep text"},
        {L"{\\rtf1\\ansi " + std::wstring(2 * 1024 * 1024, L'x') + L"}", L""},
    };
    for (const Case& c : cases) {
        row_.text = c.rtf;
        ControlTableRecord record(row_);
        auto control = Make(record);
        wchar_t text[64] = {};
        ::GetWindowTextW(control->GetHwnd(), text, 64);
        EXPECT_STREQ(text, c.shown);
    }
}

TEST_F(ScrollableTextTest, AShortTextIsReadAtOnce)
{
    row_.text = L"{\\rtf1\\ansi Short.\\par}";
    ControlTableRecord record(row_);
    auto control = Make(record);
    ASSERT_EQ(Reports(), 1);
    EXPECT_EQ(published_.messages[0].text1, L"LICENCE_READ");
    EXPECT_EQ(published_.messages[0].text2, L"1");
}

TEST_F(ScrollableTextTest, ScrollingToTheEndSetsThePropertyOnTheNextMessage)
{
    row_.text = RtfLines(100);
    ControlTableRecord record(row_);
    auto control = Make(record);
    HWND window = control->GetHwnd();
    EXPECT_GT(control->LineHeight(), 0);
    EXPECT_EQ(Reports(), 0);
    ::SendMessageW(window, WM_VSCROLL, SB_PAGEDOWN, 0);
    ::SendMessageW(window, WM_VSCROLL, SB_ENDSCROLL, 0);
    EXPECT_EQ(Reports(), 0);
    // The check comes before the control scrolls: the end is seen by the next message.
    ::SendMessageW(window, WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(Reports(), 0);
    ::SendMessageW(window, WM_VSCROLL, SB_ENDSCROLL, 0);
    EXPECT_EQ(Reports(), 1);
}

TEST_F(ScrollableTextTest, PagingDownWithTheKeyboardReachesTheEnd)
{
    row_.text = RtfLines(100);
    ControlTableRecord record(row_);
    auto control = Make(record);
    HWND window = control->GetHwnd();
    // The loop ends at the first report and gives up after 60 pages, so a control that stays
    // silent fails the assertion below instead of hanging the test.
    for (int page = 0; page < 60 && Reports() == 0; ++page) {
        ::SendMessageW(window, WM_KEYDOWN, VK_NEXT, 0);
        ::SendMessageW(window, WM_KEYUP, VK_NEXT, 0);
    }
    ASSERT_EQ(Reports(), 1);
    // With 100 lines the read point is first + shown + delta >= 95, which in a control 80 pixels
    // high puts the first visible line at 80 or later.
    EXPECT_GE(::SendMessageW(window, EM_GETFIRSTVISIBLELINE, 0, 0), 80);
}

TEST_F(ScrollableTextTest, TheWheelCountsItsOwnMovement)
{
    row_.text = RtfLines(100);
    ControlTableRecord record(row_);
    auto control = Make(record);
    UINT perNotch = 3;
    ::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &perNotch, 0);
    // The setting is the user's own; zero would make the division below fail.
    ASSERT_GT(perNotch, 0u);
    // Enough notches to pass the whole text: at 3 lines each, 100 / 3 + 1 = 34 notches move 102
    // lines. The delta of -4080 still fits the signed high word of wParam.
    const int notches = static_cast<int>(100 / perNotch) + 1;
    ::SendMessageW(control->GetHwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
    EXPECT_EQ(Reports(), 0);
    ::SendMessageW(control->GetHwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA * notches), 0);
    // Reported within the same message, unlike a scroll bar movement, because the wheel's distance
    // goes into the check as its delta.
    EXPECT_EQ(Reports(), 1);
}

TEST_F(ScrollableTextTest, AValueAlreadySetOrNoPropertyPublishesNothing)
{
    row_.text = L"{\\rtf1\\ansi Short.\\par}";
    // Set before the control exists: this text is short enough to be reported during Make, so the
    // existing value has to be respected from the start.
    session_.properties[L"LICENCE_READ"] = L"package";
    ControlTableRecord withValue(row_);
    auto valued = Make(withValue);
    ::SendMessageW(valued->GetHwnd(), WM_KEYDOWN, VK_END, 0);
    row_.property.clear();
    ControlTableRecord without(row_);
    auto plain = Make(without);
    ::SendMessageW(plain->GetHwnd(), WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ(Reports(), 0);
}

}  // namespace
