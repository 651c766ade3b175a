/*
 * Drives the three edit controls through real windows: a row's attributes decide the window
 * styles, a number prefix in its text limits the input, and load and save events move the value
 * between the property and the window. Commits are observed as published property values, which
 * the host collects until Published takes them. The path edit adds a step on loading, since it
 * asks over the bus whether the path is usable and shows it only after a yes. A refusal leads to a
 * message box and leaves the window text as it was.
 */
#include "dialogs/controls/EditControl.h"
#include "dialogs/controls/MaskedEditControl.h"
#include "dialogs/controls/PathEditControl.h"
#include "tests/unit/ControlHost.h"
#include "tests/unit/DialogDriver.h"
#include "window/WindowText.h"

namespace {

// The property is fixed to NAME, so a test can set that one property and expect it in whatever is
// published.
ControlRow Row(int attributes, int extAttributes = 0, const wchar_t* text = L"")
{
    ControlRow row;
    row.property = L"NAME";
    row.attributes = attributes;
    row.extAttributes = extAttributes;
    row.text = text;
    return row;
}

class EditControls : public ControlHost {};

TEST_F(EditControls, StylesFollowTheAttributes)
{
    // The two styles belong together: the Multiline attribute has to set both, and its absence
    // neither.
    const DWORD multiline = ES_MULTILINE | ES_WANTRETURN;
    const struct {
        int attributes, extAttributes;
        DWORD set, cleared;
    } cases[] = {
        {3, 0, ES_AUTOHSCROLL | WS_TABSTOP, ES_PASSWORD | multiline | ES_READONLY | WS_DISABLED},
        {3 | EditAttribute::Password, 0, ES_PASSWORD, multiline},
        {3 | EditAttribute::Multiline, 0, multiline, ES_PASSWORD},
        {3 | EditAttribute::Password | EditAttribute::Multiline, 0, ES_PASSWORD | multiline, 0},
        {1, EditExtAttribute::ReadOnly, ES_READONLY | WS_DISABLED, 0},
    };
    // Every bit in set has to be present and none of those in cleared. The last row has the
    // attribute 1 instead of 3, and that missing bit is what disables the window.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        auto edit = Make<EditControl>(Row(c.attributes, c.extAttributes));
        EXPECT_EQ(StyleOf(edit->GetHwnd()) & c.set, c.set);
        EXPECT_EQ(StyleOf(edit->GetHwnd()) & c.cleared, 0u);
        EXPECT_TRUE(::GetWindowLongW(edit->GetHwnd(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    }
    // The other two take neither Password nor Multiline.
    const int both = 3 | EditAttribute::Password | EditAttribute::Multiline;
    auto masked = Make<MaskedEditControl>(Row(both, EditExtAttribute::ReadOnly));
    auto path = Make<PathEditControl>(Row(both, EditExtAttribute::ReadOnly));
    // ReadOnly still applies to these two, although the other two attributes are ignored.
    for (HWND window : {masked->GetHwnd(), path->GetHwnd()}) {
        EXPECT_EQ(StyleOf(window) & (ES_PASSWORD | multiline), 0u);
        EXPECT_TRUE(StyleOf(window) & ES_READONLY);
        wchar_t name[16] = L"";
        ::GetClassNameW(window, name, 16);
        EXPECT_STREQ(name, L"Edit");
    }
}

TEST_F(EditControls, TheFirstNumberPrefixLimitsTheText)
{
    // A bare edit window supplies the system's own limit, so the cases without a number compare
    // with the real default and not with a fixed figure.
    HWND plain = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD, 0, 0, 10, 10, services_.GetHwnd(), nullptr, nullptr,
                                   nullptr);
    const LRESULT systemLimit = ::SendMessageW(plain, EM_GETLIMITTEXT, 0, 0);
    ::DestroyWindow(plain);
    // Only the first number counts: {80}{5} limits the text to 80 characters. Without a number the
    // limit is not touched.
    const struct {
        const wchar_t* text;
        LRESULT limit;
    } cases[] = {{L"{80}{5}", 80}, {L"{12}Name", 12}, {L"Name", systemLimit}, {L"", systemLimit}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.text));
        auto edit = Make<EditControl>(Row(3, 0, c.text));
        auto masked = Make<MaskedEditControl>(Row(3, 0, c.text));
        EXPECT_EQ(::SendMessageW(edit->GetHwnd(), EM_GETLIMITTEXT, 0, 0), c.limit);
        EXPECT_EQ(::SendMessageW(masked->GetHwnd(), EM_GETLIMITTEXT, 0, 0), c.limit);
        // The text is not shown.
        EXPECT_EQ(ReadWindowText(edit->GetHwnd()), L"");
    }
}

TEST_F(EditControls, TheTypedTextReachesThePropertyOnlyWhenTheDialogCommits)
{
    SetProperty(L"NAME", L"Ann");
    // The read-only edit goes through the same steps, since its text can still be changed by code
    // and has to be committed too.
    for (int extAttributes : {0, EditExtAttribute::ReadOnly}) {
        auto edit = Make<EditControl>(Row(3, extAttributes));
        EXPECT_EQ(ReadWindowText(edit->GetHwnd()), L"");
        // The load and save events carry the dialog's window handle as their value.
        const auto dialog = reinterpret_cast<std::intptr_t>(services_.GetHwnd());
        EXPECT_TRUE(edit->OnEvent(EventMessage::FromValue(EventId::QmDdxLoad, dialog)));
        EXPECT_EQ(ReadWindowText(edit->GetHwnd()), L"Ann");
        ::SetWindowTextW(edit->GetHwnd(), L"Bob");
        // Changing the window text alone publishes nothing; the value has to wait for the save
        // event.
        EXPECT_EQ(Published(), PropertyValues{});
        EXPECT_TRUE(edit->OnEvent(EventMessage::FromValue(EventId::QmDdxSave, dialog)));
        EXPECT_EQ(Published(), (PropertyValues{{L"NAME", L"Bob"}}));
        // A reload shows the property again.
        edit->DdxLoad();
        // Ann comes back because the commit only published Bob, and the session's property still
        // holds the old value.
        EXPECT_EQ(ReadWindowText(edit->GetHwnd()), L"Ann");
    }
}

// The session formats what it sets; typed text must come through it unchanged.
TEST_F(EditControls, TypedTextIsPublishedSoThatFormattingGivesItBack)
{
    auto edit = Make<EditControl>(Row(3));
    // The strings hold what formatting would otherwise act on: brackets, a real property name,
    // braces, an escape and [~]. The test compares the formatted result with the typed text, so it
    // does not depend on how the control escapes.
    for (const wchar_t* typed :
         {L"pa[ss]word", L"C:\\Data [old]", L"x[ProductName]y", L"{a}{{b}}", L"[\\[]", L"[~]", L"plain"}) {
        ::SetWindowTextW(edit->GetHwnd(), typed);
        edit->DdxSave();
        const PropertyValues published = Published();
        ASSERT_EQ(published.size(), 1u);
        EXPECT_EQ(session_.FormatString(published[0].second), typed) << Narrow(typed);
    }
}

// The lambda's result is the reply to the check, so every path but C:\bad is accepted. The base
// class is built first, which is why services_.bus can be used in the initialiser.
class PathEdits : public ControlHost {
protected:
    // Answers CheckTargetPath as the installation run would.
    EventRecorder checks_{services_.bus, std::vector<int>{EventId::CheckTargetPath},
                          [this](const EventMessage& m) { return m.text1 != L"C:\\bad"; }};
};

TEST_F(PathEdits, AUsablePathIsShown)
{
    SetProperty(L"NAME", L"C:\\good");
    auto edit = Make<PathEditControl>(Row(3));
    EXPECT_TRUE(edit->DdxLoad());
    EXPECT_EQ(ReadWindowText(edit->GetHwnd()), L"C:\\good");
    // One load asks exactly once, with the path as the event's first text.
    EXPECT_EQ(checks_.Take(), (std::vector<RecordedEvent>{{EventId::CheckTargetPath, L"C:\\good", L""}}));
}

TEST_F(PathEdits, ARefusedPathKeepsTheOldTextAndTellsTheUser)
{
    SetProperty(L"NAME", L"C:\\good");
    auto edit = Make<PathEditControl>(Row(3));
    // This first load puts an accepted path into the window, so that the refusal below has an old
    // text to keep.
    edit->DdxLoad();
    SetProperty(L"NAME", L"C:\\bad");
    std::wstring text, caption;
    HWND owner = nullptr;
    // The first lambda causes the message box. The second is given the box while it is open,
    // copies what is to be checked and posts IDOK to close it.
    WithDialogDriver(
        0xFFFF, [&] { EXPECT_TRUE(edit->OnPropertyChanged(L"NAME")); },
        [&](HWND box) {
            ASSERT_NE(box, nullptr);
            text = ReadWindowText(::GetDlgItem(box, 0xFFFF));
            caption = ReadWindowText(box);
            owner = ::GetWindow(box, GW_OWNER);
            ::PostMessageW(box, WM_COMMAND, IDOK, 0);
        });
    EXPECT_EQ(text, L"The specified path C:\\bad is unavailable.");
    EXPECT_EQ(caption, L"Session Fixture");
    EXPECT_EQ(owner, services_.GetHwnd());
    EXPECT_EQ(ReadWindowText(edit->GetHwnd()), L"C:\\good");
    // The refusal concerns the display only; the property keeps the refused value.
    EXPECT_EQ(session_.GetProperty(L"NAME"), L"C:\\bad");

    // The old text is no answer of the user's: a commit leaves the property.
    Published();
    // Whatever was published so far has just been taken, so the next check sees this commit alone.
    edit->DdxSave();
    EXPECT_EQ(Published(), PropertyValues{});
    ::SendMessageW(edit->GetHwnd(), EM_SETSEL, 0x7FFF, 0x7FFF);
    ::SendMessageW(edit->GetHwnd(), WM_CHAR, L'x', 0);
    // The selection was set past the end of the text, so the x lands behind C:\good. That typing
    // makes the text the user's own, and the commit now publishes C:\goodx.
    edit->DdxSave();
    EXPECT_EQ(Published(), (PropertyValues{{L"NAME", L"C:\\goodx"}}));
}

}  // namespace
