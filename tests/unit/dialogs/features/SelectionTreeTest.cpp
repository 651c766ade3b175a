#include "dialogs/features/FeatureSelectionProperties.h"
#include "dialogs/features/SelectionTreeControl.h"
#include "dialogs/features/SelectionTreeMenu.h"
#include "session/events/EventNameTable.h"
#include "tests/unit/TreeFixture.h"
#include "tests/unit/TreeItems.h"

#include <gtest/gtest.h>

#include <msidefs.h>

namespace {

using Texts = std::vector<std::wstring>;

class SelectionTreeTest : public ShownTreeTest<SelectionTreeControl> {
protected:
    SelectionTreeTest() : ShownTreeTest(L"Tree") {}

    void Publish(int id) { dialog_.bus.Publish(EventMessage::FromValue(id, reinterpret_cast<std::intptr_t>(dialog_.GetHwnd()))); }
    void Select(const wchar_t* feature) { TreeView_SelectItem(window_, Item(feature)); }
    void Command(int command) { ::SendMessageW(window_, WM_COMMAND, command, 0); }
    // Only the messages that start with the prefix.
    static Texts Only(const Texts& messages, const std::wstring& prefix)
    {
        Texts kept;
        for (const std::wstring& message : messages)
            if (message.compare(0, prefix.size(), prefix) == 0)
                kept.push_back(message);
        return kept;
    }
};

TEST_F(SelectionTreeTest, ShowsTheShownFeaturesInDisplayOrderWithTheirStatePictures)
{
    wchar_t className[32] = {}, name[32] = {};
    ::GetClassNameW(window_, className, 32);
    ::GetWindowTextW(window_, name, 32);
    EXPECT_STREQ(className, L"SysTreeView32");
    EXPECT_STREQ(name, L"SelectionTree");
    // The tree shows its scroll bars only when it needs them.
    const DWORD scrollBars = WS_HSCROLL | WS_VSCROLL;
    // The expected style 0x46B10035 contains both scroll bar bits, 0x00300000. Masking them on
    // both sides leaves 0x46810035 to compare, whether or not the bars are shown at the moment.
    EXPECT_EQ(static_cast<DWORD>(::GetWindowLongW(window_, GWL_STYLE)) & ~scrollBars, 0x46B10035u & ~scrollBars);

    // Odd Display values expand. Extras is hidden by its condition and Hidden
    // by its Display, each with its child; Orphan's parent is not in the table.
    EXPECT_EQ(TreeOutline(window_), (Texts{L"Core files+", L"  Documentation", L"  Samples+", L"  Tools", L"Orphan+"}));
    for (const wchar_t* hidden : {L"Extras", L"ExtrasHelp", L"Hidden", L"HiddenChild"})
        EXPECT_EQ(Item(hidden), nullptr) << hidden;

    HIMAGELIST pictures = TreeView_GetImageList(window_, TVSIL_NORMAL);
    EXPECT_EQ(ImageList_GetImageCount(pictures), 10);
    int width = 0, height = 0;
    ImageList_GetIconSize(pictures, &width, &height);
    EXPECT_EQ(width, 29);
    EXPECT_EQ(height, 16);
    // As filled: the state alone, before anything is selected.
    EXPECT_EQ(ItemImage(window_, Item(L"Core")), 0);
    EXPECT_EQ(ItemImage(window_, Item(L"Tools")), 4);
}

// The pixel of the tree's client area as the tree paints it.
COLORREF PaintedPixel(HWND tree, POINT at)
{
    RECT client{};
    ::GetClientRect(tree, &client);
    HDC screen = ::GetDC(tree);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, client.right, client.bottom);
    HGDIOBJ previous = ::SelectObject(memory, bitmap);
    ::SendMessageW(tree, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT | PRF_ERASEBKGND);
    const COLORREF pixel = ::GetPixel(memory, at.x, at.y);
    ::SelectObject(memory, previous);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(tree, screen);
    return pixel;
}

// As the system's own dialogs draw it: white, and the selected feature marked
// while the focus is elsewhere, so the user sees what the description is of.
TEST_F(SelectionTreeTest, TheTreeIsWhiteAndMarksTheSelectionWithoutTheFocus)
{
    Select(L"Core");
    ::SetFocus(nullptr);
    ASSERT_NE(::GetFocus(), window_);
    RECT client{};
    ::GetClientRect(window_, &client);
    const COLORREF white = ::GetSysColor(COLOR_WINDOW);
    EXPECT_EQ(PaintedPixel(window_, {client.right - 2, client.bottom - 2}), white);
    RECT text{};
    ASSERT_TRUE(TreeView_GetItemRect(window_, Item(L"Core"), &text, TRUE));
    EXPECT_NE(PaintedPixel(window_, {text.left + 1, text.top + 1}), white);
    RECT other{};
    ASSERT_TRUE(TreeView_GetItemRect(window_, Item(L"Docs"), &other, TRUE));
    EXPECT_EQ(PaintedPixel(window_, {other.left + 1, other.top + 1}), white);
}

TEST_F(SelectionTreeTest, TheDialogsLoadSelectsTheFirstFeatureAndPublishesWhatTheSelectionIs)
{
    Publish(EventId::QmDdxLoad);
    EXPECT_EQ(TreeView_GetSelection(window_), Item(L"Core"));
    const std::wstring path = session_.GetProperty(L"INSTALLDIR");
    ASSERT_FALSE(path.empty());
    // The costs count units of 512 bytes: 16 is the 8KB and 12 the 6KB of the size text. Of Core's
    // three children Docs and Samples are local and Tools is absent, hence 2 of 3.
    EXPECT_EQ(log_.TakeUiMessages(),
              (Texts{L"SelectionSize needs 8KB; 2 of 3 subfeatures need 6KB", L"SelectionAction will be installed",
                     L"SelectionDescription The program itself", L"SelectionPath INSTALLDIR",
                     L"SetProperty MsiSelectionTreeSelectedPath=" + path, L"2017 True ",
                     L"SetProperty MsiSelectionTreeSelectedFeature=Core",
                     L"SetProperty MsiSelectionTreeSelectedAction=3", L"SetProperty MsiSelectonTreeChildrenCount=3",
                     L"SetProperty MsiSelectionTreeInstallingChildrenCount=2",
                     L"SetProperty MsiSelectionTreeChildrenCost=12", L"SetProperty MsiSelectionTreeSelectedCost=16"}));
    EXPECT_EQ(log_.TakeWorkerMessages(), (Texts{L"SetProperty TREE_RAN=Tree"}));
    // Core is local, but Tools below it is not.
    EXPECT_EQ(ItemImage(window_, Item(L"Core")), 3);

    // Already selected (the tree selects it by itself when it takes the
    // focus): a load tells the dialog's texts again all the same.
    Publish(EventId::QmDdxLoad);
    const Texts again = log_.TakeUiMessages();
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(again.front(), L"SelectionSize needs 8KB; 2 of 3 subfeatures need 6KB");
    log_.TakeWorkerMessages();
}

TEST_F(SelectionTreeTest, AFeatureWithoutAFolderOrOfAnInstalledProductPublishesLess)
{
    // Samples has no folder: no path is published and 2017 carries False. For an installed product
    // 2017 is left out altogether, though Docs has a folder.
    struct Case {
        const wchar_t* feature;
        bool installed;
        Texts published;
    } cases[] = {
        {L"Samples", false, {L"SelectionDescription Example projects", L"2017 False "}},
        {L"Docs", true, {L"SelectionDescription Manuals", L"SelectionPath DOCSDIR"}},
    };
    for (const Case& c : cases) {
        session_.installed = c.installed;
        Select(c.feature);
        Texts published;
        for (const std::wstring& message : log_.TakeUiMessages())
            if (message.rfind(L"SelectionDescription", 0) == 0 || message.rfind(L"SelectionPath", 0) == 0 ||
                message.rfind(L"2017", 0) == 0)
                published.push_back(message);
        EXPECT_EQ(published, c.published) << c.feature;
        log_.TakeWorkerMessages();
    }
}

TEST(SelectionTreeMenu, HasAnEntryForEachValidStateWithTheCurrentOneChecked)
{
    // Bit n of the valid mask stands for install state n, so local, state 3, is 1 << 3 or 8.
    const DWORD local = 1 << 3, source = 1 << 4, advertised = 1 << 1, absent = 1 << 2;
    using Entries = std::vector<std::tuple<int, std::wstring, bool>>;
    // A separator, command 0 without a key, parts the local or network entries from the one after
    // them; absent on its own gets none. State -1 checks the absent entry, and an empty mask gives
    // no entries even for a local feature.
    struct Case {
        DWORD valid;
        int state;
        Entries entries;
    } cases[] = {
        {local | absent, 3, {{30001, L"MenuLocal", true}, {30002, L"MenuAllLocal", false}, {0, L"", false},
                             {30006, L"MenuAbsent", false}}},
        {local | absent, -1, {{30001, L"MenuLocal", false}, {30002, L"MenuAllLocal", false}, {0, L"", false},
                              {30006, L"MenuAbsent", true}}},
        {source | advertised, 1, {{30003, L"MenuNetwork", false}, {30004, L"MenuAllNetwork", false}, {0, L"", false},
                                  {30005, L"MenuAdvertise", true}}},
        {absent, 2, {{30006, L"MenuAbsent", true}}},
        {0, 3, {}},
    };
    for (const Case& c : cases) {
        Entries entries;
        // A separator's key may be null, and a wstring must not be built from a null pointer.
        for (const SelectionMenuEntry& entry : SelectionMenuEntries(c.valid, c.state))
            entries.emplace_back(entry.command, entry.key ? entry.key : L"", entry.checked);
        EXPECT_EQ(entries, c.entries) << c.valid << " " << c.state;
    }
}

TEST(SelectionTreeMenu, OffersAbsentAndAdvertisedUnlessTheFeatureForbidsThem)
{
    const DWORD local = 1 << 3, source = 1 << 4, advertised = 1 << 1, absent = 1 << 2;
    struct Case {
        DWORD reported;
        int attributes;
        DWORD offered;
    } cases[] = {
        {local, 0, local | advertised | absent},
        {local | source, 0, local | source | advertised | absent},
        {local | absent, msidbFeatureAttributesUIDisallowAbsent, local | advertised},
        {local | advertised, msidbFeatureAttributesDisallowAdvertise, local | absent},
        {local, msidbFeatureAttributesUIDisallowAbsent | msidbFeatureAttributesDisallowAdvertise, local},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OfferedStates(c.reported, c.attributes), c.offered) << c.reported << " " << c.attributes;
}

// What the popup menu showed while it was open; it is closed at once.
struct ShownMenu {
    std::vector<std::wstring> items;
    POINT at{};
};

ShownMenu& LastMenu()
{
    // A timer callback gets no pointer of the caller's, so what it read reaches the test through
    // this static.
    static ShownMenu menu;
    return menu;
}

// Runs as a timer callback from the message loop of the open menu. Until a visible menu window,
// class #32768, exists it returns and leaves the timer running, so the next tick tries again. Once
// there is one, it stops the timer, so the menu is read once, copies the items and the position
// and closes the menu, which lets the click that opened it go on.
void CALLBACK ReadOpenMenu(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND window = ::FindWindowW(L"#32768", nullptr);
    if (!window || !::IsWindowVisible(window))
        return;
    ::KillTimer(nullptr, timer);
    auto menu = reinterpret_cast<HMENU>(::SendMessageW(window, MN_GETHMENU, 0, 0));
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        wchar_t text[64] = {};
        // Made anew for each item because GetMenuItemInfoW overwrites cch with the length of the
        // text; a reused value would cut the next text short.
        MENUITEMINFOW item{};
        item.cbSize = sizeof item;
        item.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE | MIIM_STRING;
        item.dwTypeData = text;
        item.cch = 64;
        ::GetMenuItemInfoW(menu, i, TRUE, &item);
        LastMenu().items.push_back((item.fType & MFT_SEPARATOR) ? L"-"
                                   : std::to_wstring(item.wID) + L" " + text + ((item.fState & MFS_CHECKED) ? L" *" : L""));
    }
    RECT rect{};
    ::GetWindowRect(window, &rect);
    LastMenu().at = {rect.left, rect.top};
    ::EndMenu();
}

TEST_F(SelectionTreeTest, AClickOnAPictureOpensTheMenuOfTheFeaturesValidStates)
{
    struct Case {
        const wchar_t* feature;
        std::optional<DWORD> valid;
        Texts items;
    } cases[] = {
        // The installer here allows "local" only; the features allow more.
        {L"Tools", std::nullopt, {L"30001 Local", L"30002 All local", L"-", L"30005 Advertise", L"-", L"30006 Absent *"}},
        {L"Tools", (1 << 3) | (1 << 2), {L"30001 Local", L"30002 All local", L"-", L"30005 Advertise", L"-", L"30006 Absent *"}},
        // Core may not be absent, Samples not advertised.
        {L"Core", std::nullopt, {L"30001 Local *", L"30002 All local", L"-", L"30005 Advertise"}},
        {L"Samples", std::nullopt, {L"30001 Local *", L"30002 All local", L"-", L"30006 Absent"}},
    };
    for (const Case& c : cases) {
        session_.validStates = c.valid;
        LastMenu() = {};
        ::SetTimer(nullptr, 0, 20, ReadOpenMenu);
        ClickAt(window_, PicturePoint(window_, Item(c.feature)));
        EXPECT_EQ(LastMenu().items, c.items) << c.feature;
        EXPECT_EQ(TreeView_GetSelection(window_), Item(c.feature));
        RECT text{};
        TreeView_GetItemRect(window_, Item(c.feature), &text, TRUE);
        POINT expected{text.left - 35, text.bottom};
        ::ClientToScreen(window_, &expected);
        EXPECT_EQ(LastMenu().at.x, expected.x);
        EXPECT_EQ(LastMenu().at.y, expected.y);
        log_.TakeWorkerMessages();
    }

    // Beside the picture the tree takes the click as usual.
    LastMenu() = {};
    ClickAt(window_, TextPoint(window_, Item(L"Docs")));
    EXPECT_EQ(TreeView_GetSelection(window_), Item(L"Docs"));
    EXPECT_TRUE(LastMenu().items.empty());
}

TEST_F(SelectionTreeTest, MenuCommandsChangeTheFeatureOrItsSubtreeThroughTheInstaller)
{
    // The rows build on each other: the first makes all four features local, the second removes
    // Docs, the third brings it back. Core's picture is 1 with everything local while it is
    // selected, 2 with Docs absent, and 0 with everything local again while Docs is selected.
    struct Case {
        const wchar_t* feature;
        int command;
        Texts states;
        bool publishesSelection;
        int docs, tools;
        int coreImage;
    } cases[] = {
        {L"Core", 30002, {L"SetFeatureState Core=3", L"SetFeatureState Docs=3", L"SetFeatureState Samples=3",
                          L"SetFeatureState Tools=3"}, false, 3, 3, 1},
        // Core shows what is below it; it is no longer the caret item.
        {L"Docs", 30006, {L"SetFeatureState Docs=2"}, true, 2, 3, 2},
        {L"Docs", 30001, {L"SetFeatureState Docs=3"}, true, 3, 3, 0},
    };
    for (const Case& c : cases) {
        Select(c.feature);
        log_.TakeWorkerMessages();
        log_.TakeUiMessages();
        Command(c.command);
        const Texts published = log_.TakeUiMessages();
        EXPECT_EQ(Only(published, L"SetFeatureState"), c.states) << c.command;
        EXPECT_EQ(State(L"Docs"), c.docs) << c.command;
        EXPECT_EQ(State(L"Tools"), c.tools) << c.command;
        EXPECT_EQ(ItemImage(window_, Item(L"Core")), c.coreImage) << c.command;
        if (c.publishesSelection) {
            // For a single feature the ten messages are the state change at 0, the selected
            // feature's name at 1, the cost refresh at 7 and the size text last; the others are
            // not checked by place.
            EXPECT_EQ(published.size(), 10u);
            EXPECT_EQ(published[1], std::wstring(L"SetProperty MsiSelectionTreeSelectedFeature=") + c.feature);
            EXPECT_EQ(published[7], L"SetProperty QmRefreshCost=");
            EXPECT_EQ(Only(published, L"SelectionAction").size(), 1u);
            EXPECT_EQ(published.back().rfind(L"SelectionSize", 0), 0u);
            EXPECT_EQ(log_.TakeWorkerMessages(), (Texts{L"SetProperty TREE_RAN=Tree"}));
        } else {
            // A command for the whole subtree publishes the state changes and nothing else.
            EXPECT_EQ(published.size(), c.states.size());
        }
    }
}

TEST_F(SelectionTreeTest, AResetSendsEveryFeatureBackAndTheDetachEmptiesTheSelection)
{
    // Makes Tools local, which it is not by default, so that the reset has something to undo.
    Select(L"Core");
    Command(30002);
    ASSERT_EQ(State(L"Tools"), 3);
    log_.TakeUiMessages();

    Publish(EventId::QmDlgReset);
    // In the order the features were read, by Display; those not shown too.
    Texts expected{L"SetFeatureState Hidden=3",     L"SetFeatureState Core=3",       L"SetFeatureState Docs=3",
                   L"SetFeatureState Samples=3",    L"SetFeatureState Tools=2",      L"SetFeatureState Extras=2",
                   L"SetFeatureState ExtrasHelp=2", L"SetFeatureState Orphan=3", L"SetFeatureState HiddenChild=3"};
    const Texts published = log_.TakeUiMessages();
    EXPECT_EQ(Only(published, L"SetFeatureState"), expected);
    EXPECT_EQ(State(L"Tools"), 2);
    EXPECT_EQ(ItemImage(window_, Item(L"Core")), 3);

    Texts cleared;
    // A reset and a detach both set these seven properties to empty, in this order.
    for (std::wstring_view property :
         {kSelectedFeatureProperty, kSelectedActionProperty, kChildrenCountProperty, kInstallingChildrenCountProperty,
          kSelectedCostProperty, kChildrenCostProperty, kSelectedPathProperty})
        cleared.push_back(L"SetProperty " + std::wstring(property) + L"=");
    EXPECT_EQ(Only(published, L"SetProperty"), cleared);
    tree_.Detach();
    EXPECT_EQ(log_.TakeUiMessages(), cleared);
    tree_.Attach();
}

// Features that are their own parent, or parents of each other, as a broken
// package may have them, added to the suite's data for one tree.
class FeatureLoopTest : public TreeTest {
protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        // This data is shared by the whole process, so what is added here has to come out again in
        // TearDown or later tests would see it.
        FeatureData& data = ProcessFeatureData();
        for (const auto& [feature, parent] : kLoops) {
            const FeatureRecord& record =
                data.features.emplace(feature, FeatureRecord{feature, parent, feature, L"", 2, 1, L""}).first->second;
            data.featureList.push_back(std::cref(record));
        }
    }
    void TearDown() override
    {
        FeatureData& data = ProcessFeatureData();
        // featureList holds references to the records, so they go before the records do. The added
        // ones are the last three, having been put at the end.
        data.featureList.erase(data.featureList.end() - std::size(kLoops), data.featureList.end());
        for (const auto& [feature, parent] : kLoops)
            data.features.erase(feature);
        TreeTest::TearDown();
    }
    static constexpr std::pair<const wchar_t*, const wchar_t*> kLoops[] = {
        {L"Self", L"Self"}, {L"LoopA", L"LoopB"}, {L"LoopB", L"LoopA"}};
};

TEST_F(FeatureLoopTest, AFeatureMetAgainOnTheWayUpStandsAtTheTopLevel)
{
    SelectionTreeControl tree(dialog_);
    tree.SetRecord(Record(L"Tree"));
    HWND window = tree.Create(10, 10, 300, 200);
    ASSERT_NE(window, nullptr);
    tree.Init();
    const Texts outline = TreeOutline(window);
    // Going up from LoopA leads to LoopB and then to LoopA again, so LoopB becomes a top item with
    // LoopA below it. Self, met again at the first step, is a top item too.
    const Texts tail(outline.end() - 3, outline.end());
    EXPECT_EQ(tail, (Texts{L"Self", L"LoopB", L"  LoopA"}));
}

}  // namespace
