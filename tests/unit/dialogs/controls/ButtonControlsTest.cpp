/*
 * Builds the installer's button controls as real windows from dialog table rows and checks their
 * styles, captions, images and events. A ControlRow describes the control, MakeControl or explicit
 * calls in the same spirit turn it into a window, and Click delivers the notification a dialog
 * would reflect to it. Events on the shared bus land in recorder_, and Take hands them out and
 * empties it, so a later Take shows only what is new. Control events run on a worker, so the click
 * tests wait for it before they look.
 */
#include "dialogs/controls/CheckBoxControl.h"
#include "dialogs/controls/CommandLinkButtonControl.h"
#include "dialogs/controls/GroupBoxControl.h"
#include "dialogs/controls/PushButtonControl.h"
#include "dialogs/controls/RadioButtonControl.h"
#include "dialogs/controls/RadioButtonGroupControl.h"
#include "dialogs/records/DisplayAttributes.h"
#include "session/events/EventNameTable.h"
#include "session/ui/ControlEventRunner.h"
#include "tests/NarrowText.h"
#include "tests/unit/EventRecorder.h"
#include "tests/unit/ImageControlFixture.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <functional>
#include <string>

namespace {

using namespace ControlAttribute;

// WM_COMMAND from the button as the dialog reflects it back.
constexpr UINT kReflectedCommand = WM_COMMAND + 0x2000;

// The recorder is built with these ids, so an event that a test expects needs its id here.
constexpr int kRecorded[] = {EventId::SetProperty,       EventId::DoAction,         EventId::EndDialog,
                             EventId::QmStartPublishing, EventId::QmStopPublishing, EventId::QmIsElevationReq};

// The dialog name is the same for all rows, so the control name decides which control events
// belong to a button, as "Next" does in the click test.
ControlRow Row(const wchar_t* control, const wchar_t* type, int attributes, const wchar_t* text,
               const wchar_t* property = L"")
{
    ControlRow row;
    row.dialog = L"Tests";
    row.control = control;
    row.type = type;
    row.attributes = attributes;
    row.text = text;
    row.property = property;
    return row;
}

RecordedEvent Event(int id, std::wstring text1 = {}, std::wstring text2 = {})
{
    return {id, std::move(text1), std::move(text2)};
}

// Sends only the notification. The check mark does not move as it would under a real click, so
// tests that need a new state set it with BM_SETCHECK first. The id of 0 matches the id these
// windows are created with.
LRESULT Click(DialogControl& control)
{
    return ::SendMessageW(control.GetHwnd(), kReflectedCommand, MAKEWPARAM(0, BN_CLICKED),
                          reinterpret_cast<LPARAM>(control.GetHwnd()));
}

// Draws one image of the list onto white and reads its middle pixel. The bitmap is selected out of
// the memory context before it is deleted, because GDI does not delete a bitmap that is still
// selected.
COLORREF CentrePixel(HIMAGELIST list, int index, int size)
{
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP canvas = ::CreateCompatibleBitmap(screen, size, size);
    HGDIOBJ previous = ::SelectObject(memory, canvas);
    RECT all{0, 0, size, size};
    ::FillRect(memory, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ::ImageList_Draw(list, index, memory, 0, 0, ILD_NORMAL);
    const COLORREF pixel = ::GetPixel(memory, size / 2, size / 2);
    ::SelectObject(memory, previous);
    ::DeleteObject(canvas);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return pixel;
}

class ButtonControls : public ImageControlFixture {
protected:
    // Uses the bus of the base fixture, which exists by the time this member is built and outlives
    // it.
    EventRecorder recorder_{services_.bus, kRecorded};
};

TEST_F(ButtonControls, EachButtonTypeHasItsStylesAndCaption)
{
    using Make = std::function<std::unique_ptr<ButtonControlBase>(DialogServices&)>;
    // Turns a control type into a factory that fits the table. The type travels as an empty
    // std::type_identity value, since a table row can hold values but not types.
    auto make = [](auto tag) -> Make {
        using Control = typename decltype(tag)::type;
        return [](DialogServices& services) { return std::make_unique<Control>(services); };
    };
    struct Case {
        const wchar_t* type;
        Make make;
        int attributes;
        // The whole style is compared, so a stray bit fails too. The two PushButton rows differ by
        // 0x08000000, which is WS_DISABLED, set when Enabled is missing. A group without a border
        // has the button type 0xB, BS_OWNERDRAW, in place of 7, BS_GROUPBOX.
        DWORD style;
        DWORD exStyle;
    } cases[] = {
        {L"PushButton", make(std::type_identity<PushButtonControl>()), Enabled, 0x46012000, 0},
        {L"PushButton", make(std::type_identity<PushButtonControl>()), 0, 0x4E012000, 0},
        {L"CommandLinkButton", make(std::type_identity<CommandLinkButtonControl>()), Enabled,
         0x46012000 | BS_COMMANDLINK, 0},
        {L"CheckBox", make(std::type_identity<CheckBoxControl>()), Enabled, 0x46012003, 0},
        {L"RadioButtonGroup", make(std::type_identity<RadioButtonGroupControl>()), Enabled | HasBorder, 0x46020007,
         WS_EX_TRANSPARENT},
        {L"RadioButtonGroup", make(std::type_identity<RadioButtonGroupControl>()), Enabled, 0x4602000B,
         WS_EX_TRANSPARENT},
        {L"RadioButtonGroup", make(std::type_identity<RadioButtonGroupControl>()), 0, 0x4E02000B, WS_EX_TRANSPARENT},
        {L"GroupBox", make(std::type_identity<GroupBoxControl>()), Enabled, 0x46020007, WS_EX_TRANSPARENT},
        {L"RadioButton", make(std::type_identity<RadioButtonControl>()), Enabled, 0x46012009, 0},
    };
    for (const Case& c : cases) {
        auto control = c.make(services_);
        // The record is set before Create because the window's style depends on its type and
        // attributes. Init follows once the window exists.
        control->SetRecord(&Record(Row(L"Some", c.type, c.attributes, L"{\\Title}Caption")));
        HWND button = control->Create(0, 0, 80, 20);
        ASSERT_NE(button, nullptr) << Narrow(c.type);
        control->Init();
        wchar_t className[16] = {};
        ::GetClassNameW(button, className, 16);
        EXPECT_STREQ(className, L"Button");
        EXPECT_EQ(WindowStyle(button), c.style) << Narrow(c.type) << " " << c.attributes;
        EXPECT_EQ(static_cast<DWORD>(::GetWindowLongPtrW(button, GWL_EXSTYLE)), c.exStyle) << Narrow(c.type);
        EXPECT_EQ(::GetDlgCtrlID(button), 0);
        EXPECT_TRUE(control->UsesParentBackground());
        // Where a style prefix is allowed, "{\Title}" is cut from the caption and picks the font.
        // Elsewhere it stays visible as ordinary text.
        const bool styled = control->AllowsStylePrefix();
        EXPECT_EQ(WindowText(button), styled ? L"Caption" : L"{\\Title}Caption") << Narrow(c.type);
        if (styled) {
            EXPECT_EQ(reinterpret_cast<HFONT>(::SendMessageW(button, WM_GETFONT, 0, 0)),
                      services_.styles.GetFont(L"Title"));
        }
    }
}

TEST_F(ButtonControls, APushButtonClickRunsItsControlEventsAndOtherNotificationsDoNothing)
{
    auto next = MakeControl<PushButtonControl>(services_, Record(Row(L"Next", L"PushButton", Enabled, L"Next")));
    ::SendMessageW(next->GetHwnd(), kReflectedCommand, MAKEWPARAM(0, BN_SETFOCUS),
                   reinterpret_cast<LPARAM>(next->GetHwnd()));
    // Waiting first gives the empty result its meaning, since events from the worker could
    // otherwise arrive after the check.
    WaitForControlEventWorker();
    EXPECT_TRUE(recorder_.Take().empty());

    EXPECT_EQ(Click(*next), 0);
    WaitForControlEventWorker();
    // The start and stop events enclose the button's own control events, and the order of all four
    // is part of the check.
    EXPECT_EQ(recorder_.Take(), (std::vector<RecordedEvent>{Event(EventId::QmStartPublishing),
                                                            Event(EventId::DoAction, L"A"),
                                                            Event(EventId::EndDialog, L"Return"),
                                                            Event(EventId::QmStopPublishing)}));
}

TEST_F(ButtonControls, TheDefaultButtonGetsTheDefaultStyleOfItsKind)
{
    auto push = MakeControl<PushButtonControl>(services_, Record(Row(L"Next", L"PushButton", Enabled, L"Next")));
    auto link = MakeControl<CommandLinkButtonControl>(
        services_, Record(Row(L"Link", L"CommandLinkButton", Enabled, L"Go")));
    push->MakeDefault();
    link->MakeDefault();
    // The button kind is a number within the masked bits, not a set of flags, so it is cut out and
    // compared as a whole.
    EXPECT_EQ(WindowStyle(push->GetHwnd()) & BS_TYPEMASK, static_cast<DWORD>(BS_DEFPUSHBUTTON));
    EXPECT_EQ(WindowStyle(link->GetHwnd()) & BS_TYPEMASK, static_cast<DWORD>(BS_DEFCOMMANDLINK));
}

TEST_F(ButtonControls, ACheckBoxIsCheckedForAnyValueAndItsClickSetsTheTablesValue)
{
    auto box = MakeControl<CheckBoxControl>(services_, Record(Row(L"Agree", L"CheckBox", Enabled, L"I agree", L"AGREE")));
    EXPECT_EQ(box->ValueSource().property, L"AGREE");
    // The value for the ticked state does not appear in the record built above; it comes from the
    // table the test name speaks of.
    EXPECT_EQ(box->ValueSource().value, L"Yes");
    HWND window = box->GetHwnd();

    // Any text that is not empty ticks the box, even "0".
    for (const wchar_t* value : {L"Yes", L"0", L"", L"anything"}) {
        ASSERT_TRUE(session_.SetProperty(L"AGREE", value));
        EXPECT_TRUE(box->DdxLoad());
        EXPECT_EQ(::SendMessageW(window, BM_GETCHECK, 0, 0), *value ? BST_CHECKED : BST_UNCHECKED) << Narrow(value);
    }

    ::SendMessageW(window, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(Click(*box), 0);
    WaitForControlEventWorker();
    ::SendMessageW(window, BM_SETCHECK, BST_UNCHECKED, 0);
    Click(*box);
    WaitForControlEventWorker();
    // Each click sets the property before its control events are published. Clearing the box sets
    // an empty value and runs the same control events again.
    EXPECT_EQ(recorder_.Take(),
              (std::vector<RecordedEvent>{Event(EventId::SetProperty, L"AGREE", L"Yes"),
                                          Event(EventId::QmStartPublishing), Event(EventId::DoAction, L"Agreed"),
                                          Event(EventId::QmStopPublishing), Event(EventId::SetProperty, L"AGREE", L""),
                                          Event(EventId::QmStartPublishing), Event(EventId::DoAction, L"Agreed"),
                                          Event(EventId::QmStopPublishing)}));

    // While the dialog is busy the click is taken back.
    services_.busy = true;
    ::SendMessageW(window, BM_SETCHECK, BST_CHECKED, 0);
    Click(*box);
    EXPECT_EQ(::SendMessageW(window, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_TRUE(recorder_.Take().empty());
}

TEST_F(ButtonControls, ACheckBoxWithoutATableRowTicksToItsStartingValueOrOne)
{
    // Without a table row the ticked value is what the property held when the control was made, or
    // "1" if that was empty. Brackets are escaped because the value passes through formatted text,
    // where "[\[]" yields a plain bracket; "a[b]" thus comes out unchanged.
    struct Case {
        const wchar_t* start;
        const wchar_t* ticked;
    } cases[] = {{L"", L"1"}, {L"yes", L"yes"}, {L"a[b]", L"a[\\[]b[\\]]"}};
    for (const Case& c : cases) {
        // Must precede MakeControl, as the control takes its starting value from the property.
        ASSERT_TRUE(session_.SetProperty(L"NOROW", c.start));
        auto box = MakeControl<CheckBoxControl>(services_, Record(Row(L"Other", L"CheckBox", Enabled, L"x", L"NOROW")));
        ::SendMessageW(box->GetHwnd(), BM_SETCHECK, BST_CHECKED, 0);
        Click(*box);
        WaitForControlEventWorker();
        ::SendMessageW(box->GetHwnd(), BM_SETCHECK, BST_UNCHECKED, 0);
        Click(*box);
        WaitForControlEventWorker();
        // Only the property events are compared, so publishing events around them do not matter
        // here.
        std::vector<RecordedEvent> set;
        for (const RecordedEvent& event : recorder_.Take())
            if (event.id == EventId::SetProperty)
                set.push_back(event);
        EXPECT_EQ(set, (std::vector<RecordedEvent>{Event(EventId::SetProperty, L"NOROW", c.ticked),
                                                    Event(EventId::SetProperty, L"NOROW", L"")}))
            << Narrow(c.start);
    }
}

class RadioGroup : public ButtonControls {
protected:
    // Makes the group and then one radio button for each child record the group returns. A button
    // gets its container and record before its window, and joins the group only after Init. The
    // ASSERT leaves just this helper and not the calling test, which is why the tests check the
    // number of buttons afterwards.
    void Build(int attributes)
    {
        group_ = MakeControl<RadioButtonGroupControl>(
            services_, Record(Row(L"Choice", L"RadioButtonGroup", attributes, L"Pick", L"SAME")));
        std::vector<const ControlRecord*> records;
        group_->GetChildRecords(records);
        for (const ControlRecord* record : records) {
            auto button = std::make_unique<RadioButtonControl>(services_);
            button->SetContainer(group_.get());
            button->SetRecord(record);
            ASSERT_NE(button->Create(0, 0, 60, 40), nullptr);
            button->Init();
            group_->AddChild(*button);
            buttons_.push_back(std::move(button));
        }
    }
    std::vector<LRESULT> Checks()
    {
        std::vector<LRESULT> checks;
        for (const auto& button : buttons_)
            checks.push_back(::SendMessageW(button->GetHwnd(), BM_GETCHECK, 0, 0));
        return checks;
    }

    std::unique_ptr<RadioButtonGroupControl> group_;
    // Declared after the group so that the buttons, which were given a pointer to it, are
    // destroyed first.
    std::vector<std::unique_ptr<RadioButtonControl>> buttons_;
};

TEST_F(RadioGroup, ButtonsComeInOrderAndAreCheckedByValue)
{
    Build(Enabled);
    ASSERT_EQ(buttons_.size(), 3u);
    EXPECT_EQ(WindowText(buttons_[0]->GetHwnd()), L"One");
    EXPECT_EQ(WindowText(buttons_[2]->GetHwnd()), L"sizes");
    EXPECT_EQ(buttons_[1]->GetRecord()->GetType(), L"RadioButton");

    // The first and third button share the value "a", so both are checked for it. The match
    // respects case, so "A" checks none, and neither does an empty value.
    struct Case {
        const wchar_t* value;
        std::vector<LRESULT> checks;
    } cases[] = {
        {L"a", {1, 0, 1}},
        {L"b", {0, 1, 0}},
        {L"A", {0, 0, 0}},
        {L"", {0, 0, 0}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(session_.SetProperty(L"SAME", c.value));
        // The session alone does not move the marks in this test; the group is told about the
        // change and then reads the value.
        EXPECT_TRUE(group_->OnPropertyChanged(L"SAME"));
        EXPECT_EQ(Checks(), c.checks) << Narrow(c.value);
    }
}

TEST_F(RadioGroup, AClickSetsTheButtonsValueUnlessTheDialogIsBusy)
{
    Build(Enabled);
    ASSERT_EQ(buttons_.size(), 3u);
    EXPECT_EQ(Click(*buttons_[1]), 0);
    EXPECT_EQ(group_->OnChildClicked(*buttons_[2], MAKELONG(1, 0)), 0);
    // Taken without waiting for the worker, because a radio button's property event is published
    // during the click itself.
    EXPECT_EQ(recorder_.Take(), (std::vector<RecordedEvent>{Event(EventId::SetProperty, L"SAME", L"b")}));

    ASSERT_TRUE(session_.SetProperty(L"SAME", L"a"));
    // The second button is marked by hand as a real click would do. While busy, the click
    // publishes nothing and sets all marks back to the property's value "a", giving 1, 0, 1.
    services_.busy = true;
    ::SendMessageW(buttons_[1]->GetHwnd(), BM_SETCHECK, 1, 0);
    Click(*buttons_[1]);
    EXPECT_TRUE(recorder_.Take().empty());
    EXPECT_EQ(Checks(), (std::vector<LRESULT>{1, 0, 1}));
}

TEST_F(RadioGroup, TheGroupShowsOnlyWithABorderAndItsButtonsTakeItsAttributes)
{
    Build(Enabled | Icon);
    EXPECT_TRUE(group_->StaysHidden());
    ASSERT_EQ(buttons_.size(), 3u);
    // The buttons take over the group's attributes, so with Icon set their text names an image.
    // "sizes" finds an icon for the third button, while "One" finds none and the first stays
    // without.
    EXPECT_EQ(buttons_[2]->GetAttributes(), Enabled | Icon);
    EXPECT_TRUE(buttons_[2]->TextIsImageName());
    EXPECT_NE(buttons_[2]->Icon(), nullptr);
    EXPECT_EQ(buttons_[0]->Icon(), nullptr);

    auto bordered = MakeControl<RadioButtonGroupControl>(
        services_, Record(Row(L"Framed", L"RadioButtonGroup", Enabled | HasBorder, L"Pick", L"SAME")));
    EXPECT_FALSE(bordered->StaysHidden());
}

TEST_F(ButtonControls, AButtonShowsItsBitmapOrIconAndTheBitmapWinsOverTheIcon)
{
    // The image style follows the attributes and not the outcome: with an image that cannot be
    // used the style bit is still set, though no handle is. When both attributes are given, only
    // the bitmap is loaded and only BS_BITMAP is set.
    struct Case {
        int attributes;
        const wchar_t* image;
        bool bitmap, icon;
        DWORD imageStyle;
    } cases[] = {
        {Enabled | Bitmap, L"picture", true, false, BS_BITMAP},
        {Enabled | Icon, L"sizes", false, true, BS_ICON},
        {Enabled | Bitmap | Icon, L"picture", true, false, BS_BITMAP},
        {Enabled | Bitmap, L"notpicture", false, false, BS_BITMAP},
        {Enabled | Icon, L"absent", false, false, BS_ICON},
        {Enabled, L"picture", false, false, 0},
    };
    for (const Case& c : cases) {
        auto button =
            MakeControl<PushButtonControl>(services_, Record(Row(L"Next", L"PushButton", c.attributes, c.image)));
        HWND window = button->GetHwnd();
        EXPECT_EQ(button->Bitmap() != nullptr, c.bitmap) << c.attributes << Narrow(c.image);
        EXPECT_EQ(button->Icon() != nullptr, c.icon) << c.attributes << Narrow(c.image);
        EXPECT_EQ(WindowStyle(window) & (BS_BITMAP | BS_ICON), c.imageStyle) << c.attributes;
        if (c.bitmap) {
            // The window must hold the very handle the control reports, not just some image.
            EXPECT_EQ(::SendMessageW(window, BM_GETIMAGE, IMAGE_BITMAP, 0),
                      reinterpret_cast<LRESULT>(button->Bitmap()));
        }
        if (c.icon) {
            EXPECT_EQ(::SendMessageW(window, BM_GETIMAGE, IMAGE_ICON, 0), reinterpret_cast<LRESULT>(button->Icon()));
        }
        // With either image attribute the text is an image name and must not show as a caption,
        // even if no image was found.
        EXPECT_EQ(WindowText(window), c.attributes == Enabled ? L"picture" : L"");
    }
}

TEST_F(ButtonControls, TheThemedImageListHoldsTheIconInSixStatesTheFourthGreyed)
{
    auto button =
        MakeControl<PushButtonControl>(services_, Record(Row(L"Next", L"PushButton", Enabled | Icon | IconSize32, L"sizes")));
    ASSERT_NE(button->Icon(), nullptr);
    button->BuildThemedImageList(32, 32);
    HIMAGELIST list = button->ImageList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(::ImageList_GetImageCount(list), 6);
    // Themed buttons pick the image by state, in the order normal, hot, pressed, disabled,
    // defaulted and stylus hot. Index 3 is the disabled one and is checked apart from the rest.
    for (int index : {0, 1, 2, 4, 5})
        EXPECT_EQ(CentrePixel(list, index, 32), RGB(255, 0, 0)) << index;
    const COLORREF greyed = CentrePixel(list, 3, 32);
    EXPECT_NE(greyed, RGB(255, 0, 0));
    // Equal red, green and blue parts make a grey, whatever its brightness.
    EXPECT_EQ(GetRValue(greyed), GetGValue(greyed));
    EXPECT_EQ(GetGValue(greyed), GetBValue(greyed));

    // Asks the window itself, since a list that was built but never handed to the button would not
    // be drawn.
    BUTTON_IMAGELIST set{};
    ::SendMessageW(button->GetHwnd(), BCM_GETIMAGELIST, 0, reinterpret_cast<LPARAM>(&set));
    EXPECT_EQ(set.himl, list);
    EXPECT_EQ(set.uAlign, static_cast<UINT>(BUTTON_IMAGELIST_ALIGN_CENTER));
}

TEST_F(ButtonControls, ACommandLinkShowsItsHelpAsNoteOrItsNoteAsCaptionBesideAnImage)
{
    ControlRow plain = Row(L"Link", L"CommandLinkButton", Enabled, L"{\\Title}Install now");
    // Only the part before the bar becomes the note, with its property filled in. The part after
    // it does not lead to a tooltip on this control.
    plain.help = L"Puts [ProductName] on this computer|tip";
    auto link = MakeControl<CommandLinkButtonControl>(services_, Record(plain));
    EXPECT_EQ(WindowText(link->GetHwnd()), L"{\\Title}Install now");
    EXPECT_FALSE(link->HasToolTip());
    wchar_t note[64] = {};
    // BCM_GETNOTE reads the buffer size in characters from here, so it must be set before the
    // call.
    DWORD length = 64;
    ::SendMessageW(link->GetHwnd(), BCM_GETNOTE, reinterpret_cast<WPARAM>(&length), reinterpret_cast<LPARAM>(note));
    EXPECT_STREQ(note, L"Puts Session Fixture on this computer");

    // With an image the text field is taken up by the image name, so the caption comes from the
    // data field, formatted like the note.
    ControlRow pictured = Row(L"Link", L"CommandLinkButton", Enabled | Icon, L"sizes");
    pictured.data = L"About [ProductName]";
    auto imaged = MakeControl<CommandLinkButtonControl>(services_, Record(pictured));
    EXPECT_EQ(WindowText(imaged->GetHwnd()), L"About Session Fixture");
    EXPECT_NE(imaged->Icon(), nullptr);
}

TEST_F(ButtonControls, ACommandLinksImageSitsAtTheLeftWithAMarginOfAtMostSeven)
{
    // The margin is half the height left over by the icon, capped at 7: a height of 20 gives (20 -
    // 16) / 2 = 2, while 60 would give 22 and is cut to 7. An icon as high as the button gets 0.
    struct Case {
        int height, icon, margin;
    } cases[] = {{30, 16, 7}, {60, 16, 7}, {20, 16, 2}, {16, 16, 0}};
    for (const Case& c : cases) {
        auto link = MakeControl<CommandLinkButtonControl>(
            services_, Record(Row(L"Link", L"CommandLinkButton", Enabled, L"Go")), 100, c.height);
        // These starting values cannot be valid results, so a field the control leaves unwritten
        // fails its check.
        RECT margins{-1, -1, -1, -1};
        UINT alignment = 99;
        link->GetImageListLayout(c.icon, c.icon, margins, alignment);
        EXPECT_EQ(margins.left, c.margin) << c.height;
        EXPECT_EQ(margins.right, c.margin) << c.height;
        EXPECT_EQ(margins.top, 0);
        EXPECT_EQ(margins.bottom, 0);
        EXPECT_EQ(alignment, static_cast<UINT>(BUTTON_IMAGELIST_ALIGN_LEFT));
    }
}

TEST_F(ButtonControls, OnlyAButtonWithTheShieldAttributeAsksWhetherElevationIsNeeded)
{
    auto shielded =
        MakeControl<PushButtonControl>(services_, Record(Row(L"Next", L"PushButton", Enabled | ElevationShield, L"Go")));
    auto plain = MakeControl<PushButtonControl>(services_, Record(Row(L"Next", L"PushButton", Enabled, L"Go")));
    auto link = MakeControl<CommandLinkButtonControl>(
        services_, Record(Row(L"Link", L"CommandLinkButton", Enabled | ElevationShield, L"Go")));
    // Two questions for three controls: the plain button asks nothing. No click is involved, so
    // the question is raised while the control is being set up.
    EXPECT_EQ(recorder_.Take(),
              (std::vector<RecordedEvent>{Event(EventId::QmIsElevationReq), Event(EventId::QmIsElevationReq)}));
}

}  // namespace
