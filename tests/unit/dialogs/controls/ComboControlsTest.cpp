#include "dialogs/controls/ComboBoxControl.h"
#include "dialogs/controls/VolumeSelectComboControl.h"
#include "session/msi/VolumeCosts.h"
#include "tests/unit/ControlHost.h"
#include "window/WindowText.h"

namespace {

// Reads the entries back from the native window, so the tests compare what a user would see.
// CB_GETLBTEXTLEN leaves out the terminating null, hence the extra character in the buffer. An
// empty combo gives an empty vector.
std::vector<std::wstring> Entries(HWND combo)
{
    std::vector<std::wstring> entries;
    const int count = static_cast<int>(::SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        std::vector<wchar_t> text(static_cast<std::size_t>(::SendMessageW(combo, CB_GETLBTEXTLEN, i, 0)) + 1);
        ::SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
        entries.push_back(text.data());
    }
    return entries;
}

std::wstring Selected(HWND combo)
{
    // CB_GETCURSEL gives CB_ERR, which is -1, when nothing is selected. The sign has to be tested
    // before the cast, or -1 would become a huge index into the entries.
    const LRESULT index = ::SendMessageW(combo, CB_GETCURSEL, 0, 0);
    return index < 0 ? L"(none)" : Entries(combo)[static_cast<std::size_t>(index)];
}

// As a user's choice does: the combo tells the dialog, which hands it back.
void Choose(HWND combo, const std::wstring& entry)
{
    ::SendMessageW(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(entry.c_str()));
    ::SendMessageW(::GetParent(combo), WM_COMMAND, MAKEWPARAM(0, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

ControlRow Row(const wchar_t* property, int attributes, const wchar_t* text = L"")
{
    ControlRow row;
    row.property = property;
    row.attributes = attributes;
    row.text = text;
    return row;
}

class ComboControls : public ControlHost {
protected:
    // The session-event handler's part: the property gets the formatted value.
    EventRecorder setter_{services_.bus, kPublished, [this](const EventMessage& m) {
                              // The value is formatted on its way into the session, so what is
                              // published and what is stored can differ: [GREENVALUE] published
                              // for COLOR is stored as green.
                              return session_.SetProperty(m.text1, session_.FormatString(m.text2));
                          }};
};

constexpr int kList = 3 | ComboBoxAttribute::ComboList;

TEST_F(ComboControls, TheListIsThePropertysRowsInOrderOrByLabelOnceLoaded)
{
    // Without Sorted the labels come in alphabetical order whatever their case, so blue is before
    // Green. With Sorted the rows keep their own order: Red, blue, Green.
    const struct {
        int attributes;
        DWORD type;
        std::vector<std::wstring> entries;
    } cases[] = {
        {3, CBS_DROPDOWN, {L"blue", L"Green", L"Red"}},
        {3 | ComboBoxAttribute::Sorted, CBS_DROPDOWN, {L"Red", L"blue", L"Green"}},
        {kList | ComboBoxAttribute::Sorted, CBS_DROPDOWNLIST, {L"Red", L"blue", L"Green"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        auto combo = Make<ComboBoxControl>(Row(L"COLOR", c.attributes));
        // The two lowest style bits hold the combo's type, so the mask drops the other styles
        // before the comparison.
        EXPECT_EQ(StyleOf(combo->GetHwnd()) & 3, c.type);
        EXPECT_EQ(ReadWindowText(combo->GetHwnd()), L"");
        // The list stays empty until the first DdxLoad.
        EXPECT_EQ(Entries(combo->GetHwnd()), std::vector<std::wstring>{});
        EXPECT_TRUE(combo->DdxLoad());
        EXPECT_EQ(Entries(combo->GetHwnd()), c.entries);
        // A second load must replace the entries; if it appended them, there would be six.
        combo->DdxLoad();
        EXPECT_EQ(Entries(combo->GetHwnd()), c.entries);
    }
    // A property without rows gives an empty list.
    auto none = Make<ComboBoxControl>(Row(L"NONE", kList));
    none->DdxLoad();
    EXPECT_EQ(Entries(none->GetHwnd()), std::vector<std::wstring>{});
    EXPECT_EQ(Published(), PropertyValues{});
}

TEST_F(ComboControls, AListComboSelectsTheItemWhoseFormattedValueIsTheProperty)
{
    auto combo = Make<ComboBoxControl>(Row(L"COLOR", kList | ComboBoxAttribute::Sorted));
    const struct {
        const wchar_t* value;
        const wchar_t* selected;
    } cases[] = {{L"green", L"Green"}, {L"[GREENVALUE]", L"(none)"}, {L"red", L"Red"}, {L"Red", L"(none)"},
                 {L"blue", L"blue"}};
    for (const auto& c : cases) {
        SetProperty(L"COLOR", c.value);
        combo->DdxLoad();
        EXPECT_EQ(Selected(combo->GetHwnd()), c.selected) << Narrow(c.value);
    }
    // A value that matches nothing leaves the selection as it is.
    SetProperty(L"COLOR", L"violet");
    EXPECT_TRUE(combo->UpdateFromProperty());
    EXPECT_EQ(Selected(combo->GetHwnd()), L"blue");
    Choose(combo->GetHwnd(), L"Green");
    EXPECT_EQ(Published(), (PropertyValues{{L"COLOR", L"[GREENVALUE]"}}));
    EXPECT_EQ(session_.GetProperty(L"COLOR"), L"green");
    // Selected again from the formatted value; a commit writes nothing.
    combo->DdxLoad();
    EXPECT_EQ(Selected(combo->GetHwnd()), L"Green");
    EXPECT_TRUE(combo->DdxSave());
    EXPECT_EQ(Published(), PropertyValues{});

    // Where the list orders the labels, the item is found where it went.
    auto byLabel = Make<ComboBoxControl>(Row(L"COLOR", kList));
    const std::pair<const wchar_t*, const wchar_t*> byLabelCases[] = {{L"red", L"Red"}, {L"blue", L"blue"}};
    for (const auto& [value, selected] : byLabelCases) {
        SetProperty(L"COLOR", value);
        byLabel->DdxLoad();
        EXPECT_EQ(Selected(byLabel->GetHwnd()), selected) << Narrow(value);
    }
    Choose(byLabel->GetHwnd(), L"Green");
    EXPECT_EQ(Published(), (PropertyValues{{L"COLOR", L"[GREENVALUE]"}}));
}

TEST_F(ComboControls, AnEditableComboShowsTheChosenValueAndCommitsItsText)
{
    SetProperty(L"COLOR", L"violet");
    // The row's text {6} sets the length limit that is read back from the edit box below.
    auto combo = Make<ComboBoxControl>(Row(L"COLOR", 3, L"{6}"));
    combo->DdxLoad();
    // An editable combo shows a value that matches none of its items, where a list combo would
    // have no selection.
    EXPECT_EQ(ReadWindowText(combo->GetHwnd()), L"violet");
    Choose(combo->GetHwnd(), L"Red");
    Pump();
    // The edit box ends up with the item's value, red, and not its label, Red. The text is read
    // only after Pump() has run.
    EXPECT_EQ(ReadWindowText(combo->GetHwnd()), L"red");
    EXPECT_EQ(Published(), (PropertyValues{{L"COLOR", L"red"}}));

    COMBOBOXINFO info{};
    // GetComboBoxInfo fails unless cbSize is filled in first. The call is needed because the text
    // limit belongs to the edit box inside the combo, which hwndItem gives.
    info.cbSize = sizeof(info);
    ASSERT_TRUE(::GetComboBoxInfo(combo->GetHwnd(), &info));
    EXPECT_EQ(::SendMessageW(info.hwndItem, EM_GETLIMITTEXT, 0, 0), 6);
    ::SetWindowTextW(combo->GetHwnd(), L"orange");
    // Text put straight into the edit box is no list choice, so it is DdxSave that publishes it.
    // The word orange has six characters and just fits the limit.
    EXPECT_TRUE(combo->DdxSave());
    EXPECT_EQ(Published(), (PropertyValues{{L"COLOR", L"orange"}}));
}

TEST_F(ComboControls, AChoiceWhileControlEventsRunIsUndone)
{
    SetProperty(L"COLOR", L"red");
    auto combo = Make<ComboBoxControl>(Row(L"COLOR", kList));
    combo->DdxLoad();
    // While busy is set a choice must not reach the property. The combo goes back to the entry for
    // the current value, red, and nothing is published.
    services_.busy = true;
    Choose(combo->GetHwnd(), L"blue");
    EXPECT_EQ(Selected(combo->GetHwnd()), L"Red");
    EXPECT_EQ(Published(), PropertyValues{});
}

std::vector<std::wstring> RootsOfTypes(DWORD attributes)
{
    // The expected list is worked out from the drives of the machine running the test, since these
    // differ from one machine to the next.
    std::vector<std::wstring> roots;
    for (const std::wstring& root : LogicalDriveRoots())
        if (IsDriveTypeAdmitted(::GetDriveTypeW(root.c_str()), attributes))
            roots.push_back(root);
    return roots;
}

TEST_F(ComboControls, TheVolumeComboListsTheAdmittedDrivesAndSelectsByPrefix)
{
    for (DWORD attributes : {kVolumesFixed, kVolumesFloppy, kVolumesRemovable, kVolumesFixed | kVolumesCdRom}) {
        auto combo = Make<VolumeSelectComboControl>(Row(L"VOLUME", 3 | static_cast<int>(attributes)));
        // Unlike the combo box above, the volume combo has its entries as soon as it is made,
        // without a DdxLoad.
        EXPECT_EQ(Entries(combo->GetHwnd()), RootsOfTypes(attributes)) << attributes;
    }
    // The rest of the test relies on C: being a fixed drive, so it stops here on a machine where
    // that is not so.
    ASSERT_EQ(::GetDriveTypeW(L"C:\\"), static_cast<UINT>(DRIVE_FIXED));
    SetProperty(L"VOLUME", L"c");
    auto combo = Make<VolumeSelectComboControl>(Row(L"VOLUME", 3 | static_cast<int>(kVolumesFixed)));
    // The value c is enough to select C:\, as the match is by prefix and ignores case.
    EXPECT_EQ(Selected(combo->GetHwnd()), L"C:\\");
    SetProperty(L"VOLUME", L"");
    combo->UpdateFromProperty();
    // An empty value clears the selection here, whereas the combo box control keeps its selection
    // when a value matches nothing.
    EXPECT_EQ(Selected(combo->GetHwnd()), L"(none)");
    Choose(combo->GetHwnd(), L"C:\\");
    EXPECT_EQ(Published(), (PropertyValues{{L"VOLUME", L"C:\\"}}));
    services_.busy = true;
    SetProperty(L"VOLUME", L"");
    Choose(combo->GetHwnd(), L"C:\\");
    // The property was emptied before the refused choice, so undoing it has to end with no
    // selection.
    EXPECT_EQ(Selected(combo->GetHwnd()), L"(none)");
    EXPECT_EQ(Published(), PropertyValues{});
}

}  // namespace
