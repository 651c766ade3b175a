/*
 * Tests the condition rows that show, hide, enable, disable or make default a dialog's controls,
 * using the rows in a fixture package. The rows are loaded into one store, which
 * ControlConditions() returns and which outlives a single test. A control finds its rows there,
 * applies them when it is attached, and applies them again when a property they mention is set
 * through the bus. The session event handler must be subscribed before the controls, as it writes
 * the new value that their conditions then read.
 */
#include "dialogs/controls/ControlConditions.h"
#include "session/events/EventNameTable.h"
#include "session/ui/SessionEventHandler.h"
#include "tests/NarrowText.h"
#include "tests/unit/DialogFakes.h"
#include "tests/unit/MsiFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The dialog and control names together decide which condition rows belong to a control.
ControlRow LicenceRow(const std::wstring& name)
{
    ControlRow row;
    row.dialog = L"LicenseDlg";
    row.control = name;
    return row;
}

// A control of the package's LicenseDlg that counts when it is made default.
class ConditionProbe final : public WindowControlBase {
public:
    ConditionProbe(DialogServices& services, const std::wstring& name)
        : WindowControlBase(services), record_(LicenceRow(name))
    {
        // The record is a member and doesn't exist yet while the base class is being built, so it
        // is handed over here. The window is then shown, because it is created without WS_VISIBLE
        // and a Hide row needs something to hide.
        SetRecord(&record_);
        ::ShowWindow(Create(0, 0, 40, 20), SW_SHOW);
    }

    HWND Create(int left, int top, int width, int height) override
    {
        return CreateNativeWindow(L"STATIC", L"", WS_CHILD, 0, left, top, width, height);
    }
    void MakeDefault() override { ++defaults; }
    bool StaysHidden() override { return staysHidden; }

    // Reads the window's own style bit. IsWindowVisible would also depend on whether the parent
    // windows are visible.
    bool Shown() { return ::GetWindowLongW(GetHwnd(), GWL_STYLE) & WS_VISIBLE; }
    bool Enabled() { return ::IsWindowEnabled(GetHwnd()); }

    int defaults = 0;
    bool staysHidden = false;

private:
    ControlTableRecord record_;
};

class ControlConditionsTest : public ::testing::Test {
protected:
    // Each of these members is built on the ones before it, so their order matters; they are
    // destroyed in reverse, with the package handle last.
    UniqueMsiHandle install_ = OpenFixturePackage(L"conditions.msi", false);
    MsiSession session_{install_.Get()};
    TestServices services_{session_};
    // Subscribed first, as the run's start-up does: the property is set
    // before any control looks at it.
    SessionEventHandler properties_{session_, services_.bus};

    void SetUp() override
    {
        ASSERT_TRUE(install_);
        // The handler is subscribed before any test attaches a control, so it comes first for each
        // event.
        properties_.SubscribeAll(services_.bus);
        ASSERT_TRUE(ControlConditions().Load(session_, services_.bus));
    }
    void TearDown() override
    {
        // The store is shared, so its rows have to go or they would still be there for the next
        // test.
        ControlConditions().Clear();
        properties_.UnsubscribeAll(services_.bus);
    }

    void SetOnBus(const wchar_t* name, const wchar_t* value)
    {
        // Takes the route that controls notice. Calling session_.SetProperty directly changes the
        // value without telling them.
        services_.bus.Publish(EventMessage(EventId::SetProperty, name, value));
    }
};

TEST_F(ControlConditionsTest, RowsAreKeptPerControlInTableOrderWithTheirProperties)
{
    ConditionProbe next(services_, L"Next"), note(services_, L"FeatureNote"), other(services_, L"Other");
    const auto* rows = ControlConditions().FindControlConditions(next);
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->size(), 2u);
    // The order of the rows is kept, Hide before Show.
    EXPECT_EQ((*rows)[0].action, L"Hide");
    EXPECT_EQ((*rows)[1].action, L"Show");
    EXPECT_EQ((*rows)[1].condition, L"ACCEPT = \"1\"");
    // Only names count as properties: ACCEPT = "1" gives ACCEPT, and the quoted 1 is left out.
    EXPECT_EQ((*rows)[1].properties, (std::unordered_set<std::wstring>{L"ACCEPT"}));
    // A feature's state is no property: no property change re-applies it.
    const auto* noteRows = ControlConditions().FindControlConditions(note);
    ASSERT_NE(noteRows, nullptr);
    EXPECT_TRUE((*noteRows)[0].properties.empty());
    // A control without rows gets null, not an empty list, so callers must test the pointer.
    EXPECT_EQ(ControlConditions().FindControlConditions(other), nullptr);
}

TEST_F(ControlConditionsTest, PropertyChangesOnTheBusShowHideEnableAndDisable)
{
    session_.SetProperty(L"ACCEPT", L"0");
    ConditionProbe next(services_, L"Next"), back(services_, L"Back");
    ::EnableWindow(back.GetHwnd(), FALSE);
    // Attaching applies the rows at once. ACCEPT is 0, so Next is hidden and Back, disabled just
    // above, is enabled again.
    next.Attach();
    back.Attach();
    EXPECT_FALSE(next.Shown());
    EXPECT_TRUE(back.Enabled());

    // The steps go to 1, back to 0 and to 1 again, so each action has to take effect and be
    // reversed. They end with Next shown, which the checks below start from.
    struct Step {
        const wchar_t* accept;
        bool nextShown, backEnabled;
    } steps[] = {{L"1", true, false}, {L"0", false, true}, {L"1", true, false}};
    for (const Step& step : steps) {
        SetOnBus(L"ACCEPT", step.accept);
        EXPECT_EQ(next.Shown(), step.nextShown) << Narrow(step.accept);
        // Its lower-case "hide" row does nothing.
        EXPECT_TRUE(back.Shown()) << Narrow(step.accept);
        EXPECT_EQ(back.Enabled(), step.backEnabled) << Narrow(step.accept);
    }

    // A property set past the bus, as a custom action sets it, re-applies nothing.
    session_.SetProperty(L"ACCEPT", L"0");
    // ACCEPT is now 0, which would hide Next if its rows were looked at. The event names a
    // property they don't mention, so Next stays shown.
    SetOnBus(L"UNRELATED", L"1");
    EXPECT_TRUE(next.Shown());

    next.Detach();
    back.Detach();
    // ACCEPT is already 0, so it is set to 1 first to make the second call a real change. That
    // change would hide Next if it were still attached.
    SetOnBus(L"ACCEPT", L"1");
    SetOnBus(L"ACCEPT", L"0");
    EXPECT_TRUE(next.Shown());
}

TEST_F(ControlConditionsTest, DefaultActsOnlyWhenItsConditionBecomesTrue)
{
    ConditionProbe print(services_, L"Print");
    print.Attach();
    EXPECT_EQ(print.defaults, 0);
    SetOnBus(L"MODE", L"view");
    EXPECT_EQ(print.defaults, 0);
    SetOnBus(L"MODE", L"print");
    // One change that makes the condition true gives exactly one call of MakeDefault.
    EXPECT_EQ(print.defaults, 1);
    // A property the condition does not mention leaves the row alone.
    SetOnBus(L"OTHER", L"x");
    // The condition is still true here, so applying the row again would have raised the count to
    // 2.
    EXPECT_EQ(print.defaults, 1);
    print.Detach();
}

TEST_F(ControlConditionsTest, AControlThatStaysHiddenIsNotShown)
{
    session_.SetProperty(L"ACCEPT", L"1");
    ConditionProbe next(services_, L"Next");
    ::ShowWindow(next.GetHwnd(), SW_HIDE);
    // Set before Attach(), since that is when the Show row, true with ACCEPT at 1, would bring the
    // window back.
    next.staysHidden = true;
    next.Attach();
    EXPECT_FALSE(next.Shown());
    next.Detach();
}

TEST_F(ControlConditionsTest, WithoutLoadedRowsControlsTakeNoConditions)
{
    // Undoes the load from SetUp. With ACCEPT at 0 the Hide row would otherwise hide Next on
    // Attach(), as the earlier test shows.
    ControlConditions().Clear();
    session_.SetProperty(L"ACCEPT", L"0");
    ConditionProbe next(services_, L"Next");
    next.Attach();
    EXPECT_TRUE(next.Shown());
    SetOnBus(L"ACCEPT", L"1");
    SetOnBus(L"ACCEPT", L"0");
    EXPECT_TRUE(next.Shown());
    next.Detach();
}

}  // namespace
