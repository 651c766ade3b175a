#include "dialogs/records/ControlRecordSet.h"
#include "dialogs/records/DialogRecord.h"
#include "dialogs/records/InstallerUnits.h"
#include "dialogs/records/RadioButtonRecord.h"
#include "session/msi/MsiSession.h"
#include "tests/unit/MsiFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

class UnitHeight : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The unit height outlives a test, so the old value is kept and put back for the tests
        // that follow.
        previous_ = GetUnitHeight();
        SetUnitHeight(16);
    }
    void TearDown() override { SetUnitHeight(previous_); }

private:
    int previous_ = 0;
};

TEST_F(UnitHeight, EachTermIsConvertedAndRoundedOnItsOwn)
{
    // A 56 x 17 push button is 75 x 23 pixels, as the system's dialogs make it.
    struct Case {
        int units;
        int pixels;
    } cases[] = {{0, 0}, {3, 4}, {10, 13}, {12, 16}, {56, 75}, {17, 23}, {44, 59}, {-3, -4}, {-10, -13}, {-17, -23}};
    for (const Case& c : cases)
        EXPECT_EQ(UnitsToPixels(c.units), c.pixels) << c.units;
    const RECT rect = UnitRectToPixels(3, 10, 10, 3);
    EXPECT_EQ(rect.left, 4);
    EXPECT_EQ(rect.right, 17);
    EXPECT_EQ(rect.top, 13);
    EXPECT_EQ(rect.bottom, 17);
    const RECT odd = UnitRectToPixels(5, 0, 5, 0);
    EXPECT_EQ(odd.right, 14);  // 7 + 7, where px(10) would be 13
}

TEST(InstallerUnits, TheUnitIsTheSystemFontOfAWindow)
{
    HWND window = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // A fresh device context holds the system font, which is what the unit is measured against
    // here.
    HDC dc = ::GetDC(window);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    ::ReleaseDC(window, dc);
    EXPECT_GT(metrics.tmHeight, 0);
    EXPECT_EQ(MeasureUnitHeight(window), metrics.tmHeight);
    ::DestroyWindow(window);
}

TEST(DialogPlacement, TheFirstDialogFollowsItsCentringAndLaterOnesStayWhereTheWindowIs)
{
    const RECT workArea{0, 0, 1000, 800};
    // An empty window rectangle and a centre of 0, 0 mean nothing has been placed yet. The
    // centring is then a percentage of the free space: 33 percent of 1000 - 400 is 198, and 50
    // percent of 800 - 300 is 250.
    struct Case {
        int hCentering, vCentering;
        RECT expected;
    } first[] = {
        {50, 50, {300, 250, 700, 550}},
        {0, 0, {0, 0, 400, 300}},
        {100, 100, {600, 500, 1000, 800}},
        {33, 50, {198, 250, 598, 550}},
    };
    for (const Case& c : first) {
        POINT centre{0, 0};
        const RECT placed = PlaceDialogWindow(RECT{}, workArea, 400, 300, c.hCentering, c.vCentering, centre);
        EXPECT_TRUE(EqualRect(&placed, &c.expected)) << c.hCentering;
        EXPECT_EQ(centre.x, c.expected.left + 200);
        EXPECT_EQ(centre.y, c.expected.top + 150);
    }

    // The user moved the window; the next dialog is centred on it, whatever its centring.
    POINT centre{500, 400};
    // The window's centre is (101 + 502) / 2 = 301 and (51 + 352) / 2 = 201 after truncation. It
    // replaces the 500, 400 passed in.
    const RECT moved{101, 51, 502, 352};
    const RECT next = PlaceDialogWindow(moved, workArea, 200, 100, 0, 0, centre);
    EXPECT_EQ(next.left, 301 - 100);
    EXPECT_EQ(next.top, 201 - 50);
    EXPECT_EQ(next.right, 401);
    EXPECT_EQ(next.bottom, 251);
    EXPECT_EQ(centre.x, 301);
    EXPECT_EQ(centre.y, 201);

    // A remembered centre on an edge counts as no placement yet.
    POINT onEdge{0, 300};
    const RECT again = PlaceDialogWindow(moved, workArea, 400, 300, 0, 0, onEdge);
    EXPECT_EQ(again.left, 0);
    EXPECT_EQ(again.top, 0);
}

class DialogTables : public UnitHeight {
protected:
    // install_ must stay before session_, which takes its handle.
    UniqueMsiHandle install_ = OpenFixturePackage(L"dialogs.msi", false);
    MsiSession session_{install_.Get()};

    void SetUp() override
    {
        UnitHeight::SetUp();
        ASSERT_TRUE(install_);
    }
};

TEST_F(DialogTables, ADialogRowFillsTheRecordAndAMissingOneChangesNothing)
{
    DialogRecord record(session_);
    EXPECT_EQ(record.hCentering, 50);
    EXPECT_EQ(record.vCentering, 50);
    EXPECT_EQ(record.attributes, 0);

    EXPECT_TRUE(record.Load(L"WelcomeDlg"));
    EXPECT_EQ(record.dialog, L"WelcomeDlg");
    EXPECT_EQ(record.hCentering, 50);
    EXPECT_EQ(record.vCentering, 40);
    EXPECT_EQ(record.width, 370);
    EXPECT_EQ(record.height, 270);
    EXPECT_EQ(record.attributes & DialogAttribute::Modal, DialogAttribute::Modal);
    EXPECT_EQ(record.title, L"[ProductName] Setup");
    EXPECT_EQ(record.FormatTitle(), L"Session Fixture Setup");
    EXPECT_EQ(record.controlFirst, L"Next");
    EXPECT_EQ(record.controlDefault, L"Next");
    EXPECT_EQ(record.controlCancel, L"Cancel");
    EXPECT_EQ(record.GetExStyles(), 0);

    // Names reach the query as values: a quote in one matches nothing.
    for (const wchar_t* name : {L"NoSuchDlg", L"WelcomeDlg' OR `Dialog` <> '", L""}) {
        // Load answers true for a missing row too, so the result does not tell whether the record
        // changed; it keeps the WelcomeDlg values.
        EXPECT_TRUE(record.Load(name)) << name;
        EXPECT_EQ(record.dialog, L"WelcomeDlg") << name;
        EXPECT_EQ(record.vCentering, 40) << name;
    }

    EXPECT_TRUE(record.Load(L"ExtendedDlg"));
    // 0x380 is the three bits 0x80, 0x100 and 0x200, and 0x7000 the three styles WS_EX_RIGHT,
    // WS_EX_RTLREADING and WS_EX_LEFTSCROLLBAR.
    EXPECT_EQ(record.attributes, 0x380);
    EXPECT_EQ(record.GetExStyles(), 0x7000);
    EXPECT_EQ(record.controlDefault, L"");
}

TEST_F(DialogTables, ControlRowsTakeTheirDialogsExtendedRowsUntilOneNamesAMissingControl)
{
    DialogRecord welcome(session_);
    welcome.Load(L"WelcomeDlg");
    ControlRecordSet set(session_);
    EXPECT_TRUE(set.Load(welcome));
    EXPECT_EQ(set.Dialog(), &welcome);
    EXPECT_EQ(set.Size(), 4u);
    EXPECT_EQ(set.Find(L""), nullptr);
    EXPECT_EQ(set.Find(L"next"), nullptr);

    const ControlTableRecord* next = set.Find(L"Next");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetDialog(), L"WelcomeDlg");
    EXPECT_EQ(next->GetType(), L"PushButton");
    EXPECT_EQ(next->GetAttributes(), 3);
    EXPECT_EQ(next->GetText(), L"Next");
    EXPECT_EQ(next->row.controlNext, L"Cancel");
    EXPECT_EQ(next->GetExtAttributes(), 0);
    EXPECT_EQ(next->GetData(), L"");
    const RECT rect = next->GetRect();
    EXPECT_EQ(rect.left, 315);   // 236 * 16 / 12, rounded
    EXPECT_EQ(rect.top, 324);    // 243 * 16 / 12
    EXPECT_EQ(rect.right, 315 + 75);
    EXPECT_EQ(rect.bottom, 324 + 23);

    struct HelpCase {
        const wchar_t* control;
        const wchar_t* help;
    } helps[] = {{L"Next", L"Go on"}, {L"Cancel", L"Stop now"}, {L"Choice", L""}};
    for (const HelpCase& c : helps)
        EXPECT_EQ(set.Find(c.control)->GetHelp(), c.help) << c.control;

    // The extended row replaces the type before any control is made.
    const ControlTableRecord* title = set.Find(L"Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetType(), L"Hyperlink");
    EXPECT_EQ(title->GetExtAttributes(), 5);
    EXPECT_EQ(title->GetData(), L"A note");
    EXPECT_EQ(title->GetText(), L"{\\Title}Welcome");

    DialogRecord extended(session_);
    extended.Load(L"ExtendedDlg");
    EXPECT_TRUE(set.Load(extended));
    EXPECT_EQ(set.Size(), 2u);
    EXPECT_EQ(set.Find(L"Next"), nullptr);
    EXPECT_EQ(set.Find(L"Alpha")->GetType(), L"CommandLink");
    EXPECT_EQ(set.Find(L"Alpha")->GetData(), L"first");
    EXPECT_EQ(set.Find(L"Gamma")->GetExtAttributes(), 9);

    set.Clear();
    EXPECT_EQ(set.Size(), 0u);
    EXPECT_EQ(set.Dialog(), nullptr);
}

// Hands each table's rows in the order given.
class ScriptedTables final : public MsiSession {
public:
    ScriptedTables() : MsiSession(0) {}
    bool Query(const std::wstring& table, const std::vector<std::wstring>&, const std::vector<std::wstring>&,
               std::wstring_view, const QueryParameters&, TableRowSink& sink) override
    {
        // A table without a script gets an empty list here, and so no rows. A sink that answers
        // false ends the rows, and the query still counts as successful.
        for (const RowValues& row : tables[table])
            if (!sink.OnRow(row))
                break;
        return true;
    }
    std::map<std::wstring, std::vector<RowValues>> tables;
};

TEST(ControlRecordSet, AnExtendedRowForAMissingControlEndsTheExtendedRows)
{
    ScriptedTables session;
    // The x stands in the attributes column, to see what a value that is not a number becomes.
    const RowValues control = {L"Dlg", L"First", L"Text", L"1", L"2", L"3", L"4", L"x", L"", L"", L"", L""};
    RowValues second = control;
    second[1] = L"Second";
    session.tables[L"Control"] = {control, second};
    // The first row takes effect, the second names a control that does not exist, and the third is
    // therefore not applied, although Second does exist.
    session.tables[L"QM_ControlEx"] = {
        {L"Dlg", L"First", L"Hyperlink", L"5", L"one"},
        {L"Dlg", L"Missing", L"Text", L"6", L"never"},
        {L"Dlg", L"Second", L"Hyperlink", L"7", L"two"},
    };
    DialogRecord dialog(session);
    dialog.dialog = L"Dlg";
    ControlRecordSet set(session);
    EXPECT_TRUE(set.Load(dialog));
    EXPECT_EQ(set.Find(L"First")->GetType(), L"Hyperlink");
    EXPECT_EQ(set.Find(L"First")->GetData(), L"one");
    // A non-number gives 0.
    EXPECT_EQ(set.Find(L"First")->GetAttributes(), 0);
    EXPECT_EQ(set.Find(L"Second")->GetType(), L"Text");
    EXPECT_EQ(set.Find(L"Second")->GetExtAttributes(), 0);
    EXPECT_EQ(set.Find(L"Second")->GetData(), L"");
}

TEST_F(DialogTables, RadioButtonsComeInOrderAndCarryTheirGroupsNames)
{
    DialogRecord welcome(session_);
    welcome.Load(L"WelcomeDlg");
    ControlRecordSet set(session_);
    set.Load(welcome);
    const ControlTableRecord* group = set.Find(L"Choice");
    ASSERT_NE(group, nullptr);

    std::vector<RadioButtonRow> rows = LoadRadioButtonRows(session_, group->GetProperty());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].value, L"first");
    EXPECT_EQ(rows[1].value, L"second");
    EXPECT_TRUE(LoadRadioButtonRows(session_, L"CHOICE' OR `Property` <> '").empty());

    RadioButtonRecord button(rows[1], *group);
    EXPECT_EQ(button.GetDialog(), L"WelcomeDlg");
    EXPECT_EQ(button.GetName(), L"Choice");
    EXPECT_EQ(button.GetProperty(), L"CHOICE");
    EXPECT_EQ(button.GetType(), L"RadioButton");
    EXPECT_EQ(button.GetText(), L"Second one");
    EXPECT_EQ(button.GetHelp(), L"B help");
    EXPECT_EQ(button.GetAttributes(), 0);
    EXPECT_EQ(button.GetExtAttributes(), 0);
    EXPECT_EQ(button.GetData(), L"");
    const RECT rect = button.GetRect();
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 27);
    EXPECT_EQ(rect.right, 133);
    EXPECT_EQ(rect.bottom, 27 + 20);
}

}  // namespace
