/*
 * Drives the list box, check list and list view controls through real list view windows, the way a
 * user or the dialog would. Rows come from the fixture package, DdxLoad fills the view, and state
 * changes and keys are sent as window messages whose notifications return through the dialog to
 * the control. The results are read from the view and from Published(), which hands over the
 * property changes since its last call, so each check sees only its own step. Following the
 * property must never publish, while a change made in the list must. The files-in-use lists and
 * the list view's icons are covered at the end.
 */
#include "dialogs/controls/CheckListControl.h"
#include "dialogs/controls/ListBoxControl.h"
#include "dialogs/controls/ListViewControl.h"
#include "session/ui/ControlEventRunner.h"
#include "tests/unit/BinaryFilesForTest.h"
#include "tests/unit/ControlHost.h"

#include <optional>

namespace {

// Reads the rows in the order the view shows them, so the result also checks sorting. The buffer
// holds 63 characters and the terminator; longer labels would be cut.
std::vector<std::wstring> Labels(HWND view)
{
    std::vector<std::wstring> labels;
    const int count = static_cast<int>(::SendMessageW(view, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        wchar_t text[64] = L"";
        LVITEMW item{};
        item.pszText = text;
        item.cchTextMax = 64;
        ::SendMessageW(view, LVM_GETITEMTEXTW, i, reinterpret_cast<LPARAM>(&item));
        labels.push_back(text);
    }
    return labels;
}

// Returns the first match, or -1. Don't pass -1 on to SetState: the view takes it as every item.
int Find(HWND view, const std::wstring& label)
{
    const std::vector<std::wstring> labels = Labels(view);
    for (std::size_t i = 0; i < labels.size(); ++i)
        if (labels[i] == label)
            return static_cast<int>(i);
    return -1;
}

// As a user's click does: the view notifies the dialog, which hands it back.
void SetState(HWND view, int item, UINT mask, UINT state)
{
    // Only the bits in the mask change, so a state of 0 with LVIS_SELECTED in the mask deselects
    // the row.
    LVITEMW change{};
    change.stateMask = mask;
    change.state = state;
    ::SendMessageW(view, LVM_SETITEMSTATE, item, reinterpret_cast<LPARAM>(&change));
}

UINT StateOf(HWND view, int item, UINT mask)
{
    return static_cast<UINT>(::SendMessageW(view, LVM_GETITEMSTATE, item, mask));
}

std::vector<std::wstring> SelectedLabels(HWND view)
{
    std::vector<std::wstring> selected;
    const std::vector<std::wstring> labels = Labels(view);
    for (std::size_t i = 0; i < labels.size(); ++i)
        if (StateOf(view, static_cast<int>(i), LVIS_SELECTED))
            selected.push_back(labels[i]);
    return selected;
}

// Sends the parent the notification that a list view sends for a double click. It is made up here,
// so the list needs no rows and the mouse is not involved.
void SendDoubleClick(HWND view)
{
    NMITEMACTIVATE click{};
    click.hdr = {view, 0, static_cast<UINT>(NM_DBLCLK)};
    click.iItem = 0;
    ::SendMessageW(::GetParent(view), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&click));
}

// The default attributes 3 make the control visible and enabled: bit 1 is visible, bit 2 is
// enabled.
ControlRow Row(const wchar_t* property, int attributes = 3, int extAttributes = 0, const wchar_t* data = L"")
{
    ControlRow row;
    row.property = property;
    row.attributes = attributes;
    row.extAttributes = extAttributes;
    row.data = data;
    return row;
}

class ListControls : public ControlHost {};

TEST_F(ListControls, StylesFollowTheAttributes)
{
    // Each case lists bits that must all be present and bits that must all be absent. Sorted is
    // the reverse of what it may suggest: it removes LVS_SORTASCENDING, and the rows keep the
    // table's order.
    const struct {
        int attributes, extAttributes;
        DWORD set, cleared;
    } cases[] = {
        {3, 0, WS_BORDER | LVS_SINGLESEL | LVS_SORTASCENDING | LVS_REPORT | LVS_NOCOLUMNHEADER, WS_DISABLED},
        {1 | ListAttribute::Sorted, 0, WS_DISABLED | WS_BORDER | LVS_SINGLESEL, LVS_SORTASCENDING},
        {3, ListExtAttribute::NoBorder, LVS_SINGLESEL, WS_BORDER},
        {3, ListExtAttribute::MultipleSelection, WS_BORDER, LVS_SINGLESEL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes + c.extAttributes);
        auto control = Make<ListBoxControl>(Row(L"FRUIT", c.attributes, c.extAttributes));
        EXPECT_EQ(StyleOf(control->GetHwnd()) & c.set, c.set);
        EXPECT_EQ(StyleOf(control->GetHwnd()) & c.cleared, 0u);
    }
    auto box = Make<ListBoxControl>(Row(L"FRUIT"));
    auto checks = Make<CheckListControl>(Row(L"FRUIT"));
    auto view = Make<ListViewControl>(Row(L"VIEW"));
    wchar_t text[16] = L"";
    ::GetWindowTextW(box->GetHwnd(), text, 16);
    EXPECT_STREQ(text, L"ListBox");
    ::GetWindowTextW(checks->GetHwnd(), text, 16);
    EXPECT_STREQ(text, L"CheckList");
    ::GetWindowTextW(view->GetHwnd(), text, 16);
    EXPECT_STREQ(text, L"ListView");
    // With this style the view does not destroy its image list when it goes, so the list remains
    // the control's to free.
    EXPECT_TRUE(StyleOf(view->GetHwnd()) & LVS_SHAREIMAGELISTS);
    EXPECT_FALSE(StyleOf(box->GetHwnd()) & LVS_SHAREIMAGELISTS);
    EXPECT_TRUE(::SendMessageW(checks->GetHwnd(), LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_CHECKBOXES);
}

TEST_F(ListControls, ItemsAreThePropertysRowsInOrderOrByLabel)
{
    // With Sorted the rows come in the table's order, Pear, Apple, Fig; without it the view sorts
    // them by label. A property without rows gives an empty list, and loading still succeeds.
    const struct {
        const wchar_t* property;
        int attributes;
        std::vector<std::wstring> labels;
    } cases[] = {
        {L"FRUIT", 3 | ListAttribute::Sorted, {L"Pear", L"Apple", L"Fig"}},
        {L"FRUIT", 3, {L"Apple", L"Fig", L"Pear"}},
        {L"OTHER", 3, {L"Other"}},
        // The name reaches the query as a value, quote and all.
        {L"Q'T", 3, {L"Quoted"}},
        {L"NONE", 3, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.property));
        auto control = Make<ListBoxControl>(Row(c.property, c.attributes));
        // Creating the window does not fill it; the rows arrive with DdxLoad.
        EXPECT_EQ(Labels(control->GetHwnd()), std::vector<std::wstring>{});
        EXPECT_TRUE(control->DdxLoad());
        EXPECT_EQ(Labels(control->GetHwnd()), c.labels);
        // Loading again replaces the items.
        control->DdxLoad();
        EXPECT_EQ(Labels(control->GetHwnd()), c.labels);
    }
    // Filling the list must not look like a choice by the user, so nothing has been published.
    EXPECT_EQ(Published(), PropertyValues{});
}

TEST_F(ListControls, SelectingPublishesTheValuesAsWrittenJoinedByTheSeparator)
{
    // The third column of the story is the data field, which supplies the separator; when it is
    // empty a comma is used.
    const struct {
        const wchar_t* data;
        std::wstring both;
    } cases[] = {{L"", L"[FIGVALUE],pear"}, {L";", L"[FIGVALUE];pear"}};
    for (const auto& c : cases) {
        auto control = Make<ListBoxControl>(Row(L"FRUIT", 3, ListExtAttribute::MultipleSelection, c.data));
        control->DdxLoad();
        HWND view = control->GetHwnd();
        // Each of the four steps publishes the whole selection anew: Fig alone, Fig and Pear
        // joined, Pear alone, and finally the empty value. Fig's value goes out as [FIGVALUE],
        // unformatted.
        SetState(view, Find(view, L"Fig"), LVIS_SELECTED, LVIS_SELECTED);
        SetState(view, Find(view, L"Pear"), LVIS_SELECTED, LVIS_SELECTED);
        SetState(view, Find(view, L"Fig"), LVIS_SELECTED, 0);
        SetState(view, Find(view, L"Pear"), LVIS_SELECTED, 0);
        EXPECT_EQ(Published(), (PropertyValues{{L"FRUIT", L"[FIGVALUE]"}, {L"FRUIT", c.both}, {L"FRUIT", L"pear"},
                                          {L"FRUIT", L""}}));
    }
}

TEST_F(ListControls, ThePropertySelectsTheItemsWhoseFormattedValuesItNames)
{
    // The comparison formats the row's value first. Fig's [FIGVALUE] becomes Fig, so "Fig,pear"
    // selects two rows, while the literal [FIGVALUE] matches none.
    const struct {
        const wchar_t* value;
        std::vector<std::wstring> selected;
    } cases[] = {
        {L"apple", {L"Apple"}},
        {L"Fig,pear", {L"Fig", L"Pear"}},
        {L"[FIGVALUE]", {}},
        {L"banana", {}},
        {L"", {}},
    };
    // One control serves all the cases, so each load must also drop the selection that the
    // previous value made.
    auto control = Make<ListBoxControl>(Row(L"FRUIT", 3, ListExtAttribute::MultipleSelection));
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.value));
        SetProperty(L"FRUIT", c.value);
        EXPECT_TRUE(control->DdxLoad());
        EXPECT_EQ(SelectedLabels(control->GetHwnd()), c.selected);
    }
    // A change of the property is followed at once; of another, not.
    SetProperty(L"FRUIT", L"pear");
    EXPECT_FALSE(control->OnEvent(EventMessage(EventId::QmPropertyChanged, L"Fruit")));
    // The last case left nothing selected, and an event for Fruit, which differs in case, must not
    // make the control look at the new value.
    EXPECT_EQ(SelectedLabels(control->GetHwnd()), std::vector<std::wstring>{});
    EXPECT_TRUE(control->OnEvent(EventMessage(EventId::QmPropertyChanged, L"FRUIT")));
    EXPECT_EQ(SelectedLabels(control->GetHwnd()), std::vector<std::wstring>{L"Pear"});
    // Selecting rows because the property changed is not published back; otherwise the control
    // would answer its own update.
    EXPECT_EQ(Published(), PropertyValues{});
}

TEST_F(ListControls, WhileControlEventsRunTheSelectionFollowsOnlyTheProperty)
{
    SetProperty(L"FRUIT", L"apple");
    auto control = Make<ListBoxControl>(Row(L"FRUIT"));
    control->DdxLoad();
    // Puts the services into the state they have while control events run.
    services_.busy = true;
    HWND view = control->GetHwnd();
    SetState(view, Find(view, L"Pear"), LVIS_SELECTED, LVIS_SELECTED);
    // The attempt to pick Pear is undone and Apple, which the property names, stays selected.
    EXPECT_EQ(SelectedLabels(view), std::vector<std::wstring>{L"Apple"});
    EventRecorder actions(services_.bus, std::vector<int>{EventId::DoAction});
    SendDoubleClick(view);
    // Control events run on a worker. Without this wait the empty result below could just mean
    // that the event had not arrived yet.
    WaitForControlEventWorker();
    EXPECT_EQ(actions.Take(), std::vector<RecordedEvent>{});
    EXPECT_EQ(Published(), PropertyValues{});
}

TEST_F(ListControls, ADoubleClickRunsTheControlsEvents)
{
    EventRecorder actions(services_.bus, std::vector<int>{EventId::DoAction});
    auto box = Make<ListBoxControl>(Row(L"FRUIT"));
    auto view = Make<ListViewControl>(Row(L"VIEW"));
    // Take empties the recorder, so the second round proves the list view's own event and not the
    // list box's.
    for (HWND window : {box->GetHwnd(), view->GetHwnd()}) {
        SendDoubleClick(window);
        WaitForControlEventWorker();
        EXPECT_EQ(actions.Take(), (std::vector<RecordedEvent>{{EventId::DoAction, L"Picked", L""}}));
    }
}

TEST_F(ListControls, AHiddenListStaysHiddenWhenItLoads)
{
    // Enabled, not visible.
    auto box = Make<ListBoxControl>(Row(L"FRUIT", 2));
    auto checks = Make<CheckListControl>(Row(L"FRUIT", 2));
    auto view = Make<ListViewControl>(Row(L"VIEW", 2));
    for (DialogControl* control : std::initializer_list<DialogControl*>{box.get(), checks.get(), view.get()}) {
        EXPECT_TRUE(control->DdxLoad());
        // WM_SETREDRAW with TRUE sets WS_VISIBLE even on a hidden window, so a load that suspends
        // drawing could show the list by accident.
        EXPECT_FALSE(StyleOf(control->GetHwnd()) & WS_VISIBLE);
    }
}

// The keys a user presses in the list: a letter finds the next label it
// begins, arrows and Home move; each move publishes the row's value.
TEST_F(ListControls, KeysMoveTheSelectionAndPublishIt)
{
    // Gives the keys a known starting row. Each case continues from the row where the one before
    // it stopped.
    SetProperty(L"FRUIT", L"apple");
    auto control = Make<ListBoxControl>(Row(L"FRUIT"));
    control->DdxLoad();
    HWND view = control->GetHwnd();
    // One letter only: letters typed in quick succession make one search.
    const struct {
        UINT message;
        WPARAM key;
        const wchar_t* selected;
        // Moving first drops the old row, which publishes an empty value, and then selects the new
        // one. At either end of the list, Down or Up moves nothing and must publish nothing.
        PropertyValues published;
    } cases[] = {
        {WM_CHAR, 'F', L"Fig", {{L"FRUIT", L""}, {L"FRUIT", L"[FIGVALUE]"}}},
        {WM_KEYDOWN, VK_DOWN, L"Pear", {{L"FRUIT", L""}, {L"FRUIT", L"pear"}, {L"FRUIT", L"pear"}}},
        {WM_KEYDOWN, VK_DOWN, L"Pear", {}},
        {WM_KEYDOWN, VK_HOME, L"Apple", {{L"FRUIT", L""}, {L"FRUIT", L"apple"}, {L"FRUIT", L"apple"}}},
        {WM_KEYDOWN, VK_UP, L"Apple", {}},
        {WM_KEYDOWN, VK_END, L"Pear", {{L"FRUIT", L""}, {L"FRUIT", L"pear"}, {L"FRUIT", L"pear"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        ::SendMessageW(view, c.message, c.key, 1);
        EXPECT_EQ(SelectedLabels(view), std::vector<std::wstring>{c.selected});
        EXPECT_EQ(Published(), c.published);
    }
}

TEST_F(ListControls, ARangeSelectedWithShiftPublishesEveryValueInIt)
{
    SetProperty(L"FRUIT", L"pear");
    auto control = Make<ListBoxControl>(Row(L"FRUIT", 3, ListExtAttribute::MultipleSelection));
    control->DdxLoad();
    // Pear is selected by the property. Home moves to Apple, which becomes the fixed end of the
    // range, and End with Shift then extends it to Pear.
    HWND view = control->GetHwnd();
    ::SendMessageW(view, WM_KEYDOWN, VK_HOME, 1);
    // A key message that is merely sent does not change the keyboard state, and the view looks
    // there for Shift, so the state is set by hand.
    BYTE keys[256] = {};
    ASSERT_TRUE(::GetKeyboardState(keys));
    keys[VK_SHIFT] = 0x80;
    ASSERT_TRUE(::SetKeyboardState(keys));
    ::SendMessageW(view, WM_KEYDOWN, VK_END, 1);
    // Shift is released again, because the state belongs to the thread and would affect the keys
    // of later tests.
    keys[VK_SHIFT] = 0;
    ASSERT_TRUE(::SetKeyboardState(keys));
    EXPECT_EQ(SelectedLabels(view), (std::vector<std::wstring>{L"Apple", L"Fig", L"Pear"}));
    // How many steps the view takes to build the range is left open; only the last value has to
    // name all three rows, in the order shown.
    const PropertyValues published = Published();
    ASSERT_FALSE(published.empty());
    EXPECT_EQ(published.back(), std::make_pair(std::wstring(L"FRUIT"), std::wstring(L"apple,[FIGVALUE],pear")));
}

// The column is as wide as the view itself makes it for the longest label.
TEST_F(ListControls, TheColumnFitsTheWidestLabel)
{
    auto control = Make<ListBoxControl>(Row(L"FRUIT"));
    control->DdxLoad();
    // A bare list view with the same font and labels measures the width, so the test needs no
    // fixed pixel number that depends on font or scaling.
    HWND plain = ::CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | LVS_REPORT | LVS_NOCOLUMNHEADER, 0, 0, 200, 120,
                                   services_.GetHwnd(), nullptr, nullptr, nullptr);
    ::SendMessageW(plain, WM_SETFONT, ::SendMessageW(control->GetHwnd(), WM_GETFONT, 0, 0), FALSE);
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH;
    // Starts narrow on purpose: an expected width above 10 shows that the automatic sizing really
    // took place.
    column.cx = 10;
    ::SendMessageW(plain, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    for (const wchar_t* label : {L"Apple", L"Fig", L"Pear"}) {
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        // An index beyond the end appends the item, so the same 3 serves for each label.
        item.iItem = 3;
        item.pszText = const_cast<wchar_t*>(label);
        ::SendMessageW(plain, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
    ::SendMessageW(plain, LVM_SETCOLUMNWIDTH, 0, LVSCW_AUTOSIZE);
    const LRESULT expected = ::SendMessageW(plain, LVM_GETCOLUMNWIDTH, 0, 0);
    ::DestroyWindow(plain);
    EXPECT_GT(expected, 10);
    EXPECT_EQ(::SendMessageW(control->GetHwnd(), LVM_GETCOLUMNWIDTH, 0, 0), expected);
}

TEST_F(ListControls, ACheckListChecksButNeverSelects)
{
    SetProperty(L"FRUIT", L"pear");
    auto control = Make<CheckListControl>(Row(L"FRUIT"));
    control->DdxLoad();
    HWND view = control->GetHwnd();
    const int pear = Find(view, L"Pear"), apple = Find(view, L"Apple");
    // For this control, selected means checked: the property names pear, so only its box is
    // ticked.
    EXPECT_TRUE(control->IsItemSelected(pear));
    EXPECT_FALSE(control->IsItemSelected(apple));
    EXPECT_EQ(Published(), PropertyValues{});

    // Highlighting a row is refused; only the check box carries the choice.
    SetState(view, apple, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(StateOf(view, apple, LVIS_SELECTED), 0u);
    // State image 2 is the ticked box and 1 the empty one. Ticking Apple as a click would
    // publishes both values in row order, "apple,pear".
    SetState(view, apple, LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(2));
    EXPECT_EQ(Published(), (PropertyValues{{L"FRUIT", L"apple,pear"}}));
    // SelectItem changes the box and publishes too, just as a click does.
    control->SelectItem(pear, false);
    EXPECT_EQ(StateOf(view, pear, LVIS_STATEIMAGEMASK), static_cast<UINT>(INDEXTOSTATEIMAGEMASK(1)));
    EXPECT_EQ(Published(), (PropertyValues{{L"FRUIT", L"apple"}}));

    // A new value of the property checks only the rows it names.
    SetProperty(L"FRUIT", L"pear");
    // At this point Apple is ticked and Pear is not, so following the property has to flip both
    // boxes, and again without publishing.
    EXPECT_TRUE(control->OnEvent(EventMessage(EventId::QmPropertyChanged, L"FRUIT")));
    EXPECT_TRUE(control->IsItemSelected(pear));
    EXPECT_FALSE(control->IsItemSelected(apple));
    EXPECT_EQ(Published(), PropertyValues{});
}

TEST(FilesInUse, TheTextSplitsIntoProcessNames)
{
    // The piece before the first separator is a heading and is dropped. In the plain form each
    // later piece is a name. In the restart manager form ids and names alternate, so 1, Editor, 2,
    // Viewer gives Editor and Viewer. An empty piece ends the list, which is why Viewer is missing
    // after a doubled separator.
    const struct {
        std::wstring text;
        bool restartManager;
        std::vector<std::wstring> names;
    } cases[] = {
        {L"{&^&}Editor{&^&}Viewer{&^&}Player", false, {L"Editor", L"Viewer", L"Player"}},
        {L"Close these{&^&}1{&^&}Editor{&^&}2{&^&}Viewer", true, {L"Editor", L"Viewer"}},
        // The id before a last part is taken when nothing follows it.
        {L"Close these{&^&}1{&^&}Editor{&^&}2", true, {L"Editor", L"2"}},
        {L"Close these{&^&}Editor{&^&}{&^&}Viewer", false, {L"Editor"}},
        {L"Files Editor and Viewer", false, {}},
        {L"{&^&}", false, {}},
        {L"", false, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FilesInUseNames(c.text, c.restartManager), c.names) << Narrow(c.text);
}

TEST_F(ListControls, TheFilesInUseListsShowTheProcessesOfTheText)
{
    // The text begins with a separator, so its heading is empty and the pieces are 1, Editor, 2
    // and Viewer.
    SetProperty(kFileInUseProperty, L"{&^&}1{&^&}Editor{&^&}2{&^&}Viewer");
    const struct {
        const wchar_t* dialog;
        std::vector<std::wstring> labels;
    } cases[] = {
        {L"FilesInUse", {L"1", L"2", L"Editor", L"Viewer"}},
        {L"MsiRMFilesInUse", {L"Editor", L"Viewer"}},
    };
    for (const auto& c : cases) {
        // The same property is read in two ways, depending on the row's dialog. FilesInUse takes
        // the ids for names and the view sorts them to the front; MsiRMFilesInUse skips them.
        ControlRow row = Row(kFileInUseProperty);
        row.dialog = c.dialog;
        auto box = Make<ListBoxControl>(row);
        auto checks = Make<CheckListControl>(row);
        box->DdxLoad();
        checks->DdxLoad();
        EXPECT_EQ(Labels(box->GetHwnd()), c.labels) << Narrow(c.dialog);
        EXPECT_EQ(Labels(checks->GetHwnd()), c.labels) << Narrow(c.dialog);
    }
}

// Adds the binary files for the icons to the host. The host's SetUp has to run first, and a
// failure to write the files stops the test before a control is made.
class ListViews : public ControlHost {
protected:
    void SetUp() override
    {
        ControlHost::SetUp();
        binaries_.emplace(session_);
        ASSERT_TRUE(binaries_->Written());
    }
    void TearDown() override { binaries_.reset(); }

private:
    // Optional so that it can be built in SetUp, when the host is ready, and released in TearDown
    // while the session still exists.
    std::optional<BinaryFilesForTest> binaries_;
};

// The index must be that of an existing row: the item starts zeroed, so a query that failed would
// read as image 0.
int ImageOf(HWND view, int index)
{
    LVITEMW item{};
    item.mask = LVIF_IMAGE;
    item.iItem = index;
    ::SendMessageW(view, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return item.iImage;
}

TEST_F(ListViews, ItemsShowTheIconsOfTheirBinaryRowsAtTheAttributesSize)
{
    // The two size bits combine: neither or the 16 bit alone gives 16, the 32 bit gives 32, and
    // both give 48. At 16 the view is a report, above that a list.
    const struct {
        int attributes;
        int size;
        DWORD view;
    } cases[] = {
        {3, 16, LVS_REPORT},
        {3 | ListViewAttribute::IconSize16, 16, LVS_REPORT},
        {3 | ListViewAttribute::IconSize32, 32, LVS_LIST},
        {3 | ListViewAttribute::IconSize16 | ListViewAttribute::IconSize32, 48, LVS_LIST},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        // Sorted keeps the table's order, One, Two, Three; by label, Three would come before Two.
        auto control = Make<ListViewControl>(Row(L"VIEW", c.attributes | ListAttribute::Sorted));
        HWND view = control->GetHwnd();
        // The view type is a number within the mask, not a set of flags. LVS_LIST contains the bit
        // of LVS_REPORT, so the masked value has to be compared as a whole.
        EXPECT_EQ(StyleOf(view) & LVS_TYPEMASK, c.view);
        SetProperty(L"VIEW", L"two");
        EXPECT_TRUE(control->DdxLoad());
        EXPECT_EQ(Labels(view), (std::vector<std::wstring>{L"One", L"Two", L"Three"}));
        EXPECT_EQ(SelectedLabels(view), std::vector<std::wstring>{L"Two"});
        EXPECT_EQ(control->IconSize(), c.size);
        int width = 0, height = 0;
        ASSERT_TRUE(ImageList_GetIconSize(control->Images(), &width, &height));
        EXPECT_EQ(width, c.size);
        // Rows whose icon does not load add no image, so three rows leave just one in the list.
        EXPECT_EQ(ImageList_GetImageCount(control->Images()), 1);
        EXPECT_EQ(::SendMessageW(view, LVM_GETIMAGELIST, LVSIL_SMALL, 0),
                  reinterpret_cast<LRESULT>(control->Images()));
        // Only the first row's icon loads.
        EXPECT_EQ(ImageOf(view, 0), 0);
        // A row without an icon must say so explicitly; index 0 would show the first row's icon
        // beside it.
        EXPECT_EQ(ImageOf(view, 1), I_IMAGENONE);
        EXPECT_EQ(ImageOf(view, 2), I_IMAGENONE);
        SetState(view, 0, LVIS_SELECTED, LVIS_SELECTED);
        // Only the last change counts here, as giving up Two may publish a value of its own first.
        EXPECT_EQ(Published().back(), std::make_pair(std::wstring(L"VIEW"), std::wstring(L"one")));
    }
}

}  // namespace
