/*
 * Checks the behaviour that controls share through their base: how a row's attributes become
 * window styles, how the native window lives and dies with its control, which property a control
 * is bound to, and which bus events it answers. A test fills the fixture's row, builds a record
 * from it and hands the record to a control. Where a control is to answer the bus it is
 * initialised first and then attached, and listeners are taken off again before they go out of
 * scope. The last test uses a control that overrides only window creation, to pin down the base's
 * default answers.
 */
#include "session/events/EventNameTable.h"
#include "tests/unit/DialogFakes.h"
#include "window/WindowSubclass.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <vector>

namespace {

// The order of the fields matters: services_ is built from session_, so session_ has to be
// constructed first and destroyed last.
class ControlBaseTest : public ::testing::Test {
protected:
    PlainSession session_;
    TestServices services_{session_};
    ControlRow row_;

    // Dialog events carry the window handle as an integer, and a control compares it with its own
    // dialog.
    std::intptr_t Dialog() { return reinterpret_cast<std::intptr_t>(services_.GetHwnd()); }
};

TEST_F(ControlBaseTest, StylesFollowTheAttributesAndLeaveOtherBitsAlone)
{
    // With attributes 0 the control keeps WS_DISABLED, and Enabled takes it away. Setting 0x20,
    // 0x40 and 0x80 together keeps the three reading-direction styles, which the other cases lose.
    struct Case {
        int attributes;
        DWORD style, exStyle;
    } cases[] = {
        {0, WS_CHILD | WS_DISABLED | WS_TABSTOP | WS_BORDER, WS_EX_TRANSPARENT},
        {ControlAttribute::Enabled, WS_CHILD | WS_TABSTOP | WS_BORDER, WS_EX_TRANSPARENT},
        {0x20 | 0x40 | 0x80 | ControlAttribute::Enabled, WS_CHILD | WS_TABSTOP | WS_BORDER,
         WS_EX_TRANSPARENT | WS_EX_RTLREADING | WS_EX_RIGHT | WS_EX_LEFTSCROLLBAR},
        // Sunken: the sunken edge in place of the flat frame.
        {ControlAttribute::Sunken | ControlAttribute::Enabled, WS_CHILD | WS_TABSTOP,
         WS_EX_TRANSPARENT | WS_EX_CLIENTEDGE},
    };
    for (const Case& c : cases) {
        row_.attributes = c.attributes;
        ControlTableRecord record(row_);
        TestControl control(services_, &record);
        // Starts with the bits that an attribute may have to clear already set, so a GetStyles
        // that did nothing would fail. WS_EX_CLIENTEDGE starts out absent, so the sunken case has
        // to add it as well as drop WS_BORDER.
        DWORD style = WS_CHILD | WS_DISABLED | WS_TABSTOP | WS_BORDER;
        DWORD exStyle = WS_EX_TRANSPARENT | WS_EX_RTLREADING | WS_EX_RIGHT | WS_EX_LEFTSCROLLBAR;
        control.GetStyles(style, exStyle);
        EXPECT_EQ(style, c.style) << c.attributes;
        EXPECT_EQ(exStyle, c.exStyle) << c.attributes;
    }
}

TEST_F(ControlBaseTest, TheNativeWindowIsTheControlsWithTheDialogsFont)
{
    row_.attributes = ControlAttribute::Enabled;
    ControlTableRecord record(row_);
    // Declared outside the block so that the handle can still be examined after the control is
    // gone.
    HWND window = nullptr;
    {
        TestControl control(services_, &record);
        window = control.Create(5, 6, 70, 20);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(control.GetHwnd(), window);
        EXPECT_EQ(control.NativeWindow(), window);
        EXPECT_EQ(::GetParent(window), services_.GetHwnd());
        EXPECT_EQ(::GetDlgCtrlID(window), 0);
        EXPECT_EQ(::SendMessageW(window, WM_GETFONT, 0, 0), ::SendMessageW(services_.GetHwnd(), WM_GETFONT, 0, 0));
        EXPECT_TRUE(::IsWindowEnabled(window));
        // GetWindowRect answers in screen coordinates. Mapping the two corners to the dialog's
        // client area gives 5 + 70 = 75 for the right edge and 6 + 20 = 26 for the bottom.
        RECT rect{};
        ::GetWindowRect(window, &rect);
        ::MapWindowPoints(nullptr, services_.GetHwnd(), reinterpret_cast<POINT*>(&rect), 2);
        EXPECT_EQ(rect.left, 5);
        EXPECT_EQ(rect.top, 6);
        EXPECT_EQ(rect.right, 75);
        EXPECT_EQ(rect.bottom, 26);

        control.SetText(L"shown");
        wchar_t text[16] = {};
        ::GetWindowTextW(window, text, 16);
        EXPECT_STREQ(text, L"shown");
    }
    // Leaving the block ran the control's destructor, which has to take the native window with it.
    EXPECT_FALSE(::IsWindow(window));
}

// Sees what its parent control sends back to it.
class ReflectionProbe final : public WindowSubclass {
public:
    std::vector<UINT> seen;

private:
    std::optional<LRESULT> HandleMessage(UINT message, WPARAM, LPARAM) override
    {
        // Only messages from 0x2000 to 0x2FFF are kept. Ordinary window messages such as WM_PAINT
        // have lower numbers, so they can't spoil the check for an empty list.
        if (message >= 0x2000 && message < 0x3000)
            seen.push_back(message);
        return std::nullopt;
    }
};

// A combo box's edit or a list view's header is the native control's own:
// what it tells its parent is not sent back to it.
TEST_F(ControlBaseTest, TheNativeControlsOwnChildrenGetNothingBack)
{
    row_.attributes = ControlAttribute::Enabled;
    ControlTableRecord record(row_);
    TestControl control(services_, &record);
    HWND parent = control.Create(0, 0, 100, 50);
    // Created directly under the control's window and not through a control, as a native control
    // creates its own parts.
    HWND child = ::CreateWindowExW(0, L"BUTTON", L"", WS_CHILD, 0, 0, 10, 10, parent, nullptr, nullptr, nullptr);
    ReflectionProbe probe;
    ASSERT_TRUE(probe.Attach(child));

    ::SendMessageW(parent, WM_COMMAND, MAKEWPARAM(0, BN_CLICKED), reinterpret_cast<LPARAM>(child));
    NMHDR header{child, 0, NM_CLICK};
    ::SendMessageW(parent, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
    EXPECT_TRUE(probe.seen.empty());
    // The probe lets go of the child while that window still exists.
    probe.Detach();
    ::DestroyWindow(child);
}

TEST_F(ControlBaseTest, TheValueIsThePropertyTheRowNamesDirectlyOrIndirectly)
{
    // TARGET holds a path and POINTER holds the name of a property. Read indirectly, POINTER leads
    // to the name TARGET and so to C:\Target. TARGET read indirectly takes the path for a name,
    // and since no property is called that, the value is empty.
    session_.properties = {{L"TARGET", L"C:\\Target"}, {L"POINTER", L"TARGET"}};
    struct Case {
        int attributes;
        const wchar_t* property;
        const wchar_t* name;
        const wchar_t* value;
    } cases[] = {
        {0, L"TARGET", L"TARGET", L"C:\\Target"},
        {ControlAttribute::Indirect, L"POINTER", L"TARGET", L"C:\\Target"},
        {0, L"POINTER", L"POINTER", L"TARGET"},
        {ControlAttribute::Indirect, L"TARGET", L"C:\\Target", L""},
        {0, L"", L"", L""},
    };
    for (const Case& c : cases) {
        row_.attributes = c.attributes;
        row_.property = c.property;
        ControlTableRecord record(row_);
        TestControl control(services_, &record);
        // Name and value are asked for only after Init, once the row has been set on the control.
        control.Init();
        EXPECT_EQ(control.GetPropertyName(), c.name) << c.property;
        EXPECT_EQ(control.Value(), c.value) << c.property;
    }
}

TEST_F(ControlBaseTest, AttachedControlsAnswerTheirDialogsEventsOnly)
{
    row_.property = L"TARGET";
    // The style prefix is split off the text, leaving Title as the style and Hello as the text. Of
    // the help only the part before the bar is the tooltip, and its [TARGET] stays unformatted.
    row_.text = L"{\\Title}Hello";
    row_.help = L"[TARGET] tip|more";
    session_.properties = {{L"TARGET", L"value"}};
    ControlTableRecord record(row_);
    TestControl control(services_, &record);
    control.Init();
    EXPECT_EQ(control.Text().styleName, L"Title");
    EXPECT_EQ(control.Text().text, L"Hello");
    EXPECT_EQ(control.GetHelpText(), L"[TARGET] tip");

    RecordingListener published;
    services_.bus.Subscribe(EventId::SetProperty, published);
    EventBus& bus = services_.bus;
    // Any value that differs from the dialog's handle will do, as it is only compared.
    const std::intptr_t other = Dialog() + 4;

    // Publish returns false when nobody answers, which is the case until Attach subscribes the
    // control.
    EXPECT_FALSE(bus.Publish(EventMessage::FromValue(EventId::QmDdxLoad, Dialog())));
    control.Attach();
    EXPECT_TRUE(bus.Publish(EventMessage::FromValue(EventId::QmDdxLoad, Dialog())));
    EXPECT_FALSE(bus.Publish(EventMessage::FromValue(EventId::QmDdxLoad, other)));
    // Still one update after two loads: the event for the other dialog was not merely answered
    // with false, it had no effect.
    EXPECT_EQ(control.updates, 1);
    EXPECT_TRUE(bus.Publish(EventMessage::FromValue(EventId::QmDdxSave, Dialog())));
    EXPECT_FALSE(bus.Publish(EventMessage::FromValue(EventId::QmDdxSave, other)));
    EXPECT_EQ(control.saves, 1);

    EXPECT_TRUE(bus.Publish(EventMessage(EventId::QmPropertyChanged, L"TARGET")));
    // Property names are compared with case, so Target is not TARGET.
    EXPECT_FALSE(bus.Publish(EventMessage(EventId::QmPropertyChanged, L"Target")));
    EXPECT_FALSE(bus.Publish(EventMessage(EventId::QmPropertyChanged, L"OTHER")));
    EXPECT_EQ(control.updates, 2);

    EXPECT_FALSE(bus.Publish(EventMessage::FromValue(EventId::QmDlgReset, other)));
    EXPECT_TRUE(published.messages.empty());
    // A reset publishes the property's current value again as a SetProperty event.
    bus.Publish(EventMessage::FromValue(EventId::QmDlgReset, Dialog()));
    ASSERT_EQ(published.messages.size(), 1u);
    EXPECT_EQ(published.messages[0].text1, L"TARGET");
    EXPECT_EQ(published.messages[0].text2, L"value");

    control.Detach();
    EXPECT_FALSE(bus.Publish(EventMessage::FromValue(EventId::QmDdxLoad, Dialog())));
    EXPECT_EQ(control.updates, 2);
    // The bus belongs to the fixture and outlives this local listener, so the subscription must
    // end here.
    services_.bus.Unsubscribe(EventId::SetProperty, published);
}

TEST_F(ControlBaseTest, TheBaseAnswersForControlsThatReplaceNothing)
{
    // Overrides only what it must to be instantiated, so the answers below are the base's own.
    class BareControl final : public ControlBase {
    public:
        using ControlBase::ControlBase;
        HWND Create(int, int, int, int) override { return nullptr; }
    } control(services_);
    ControlTableRecord record(row_);
    control.SetRecord(&record);
    EXPECT_EQ(control.GetRecord(), &record);
    EXPECT_FALSE(control.DdxLoad());
    EXPECT_FALSE(control.DdxSave());
    EXPECT_FALSE(control.OnPropertyChanged(L""));
    EXPECT_TRUE(control.DisableOnCloseRequest());
    EXPECT_TRUE(control.HasToolTip());
    EXPECT_TRUE(control.AllowsStylePrefix());
    EXPECT_FALSE(control.StaysHidden() || control.IsReusable() || control.TextIsImageName() ||
                 control.IsTransparent() || control.HasTextColor() || control.ProvidesBackground() ||
                 control.UsesParentBackground());
    // Starts with one entry, so an empty result shows that GetChildRecords clears the vector it is
    // given.
    std::vector<const ControlRecord*> children{&record};
    control.GetChildRecords(children);
    EXPECT_TRUE(children.empty());
    EXPECT_FALSE(control.OnEvent(EventMessage(EventId::SetProperty, L"X")));
}

}  // namespace
