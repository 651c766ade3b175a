/*
 * Drives a QuickSelectionTreeControl in a shown window and checks the check boxes, pictures and
 * published messages it answers with. A load event gives the items their boxes, and a click on a
 * box sends feature states through the session and then the changed selection over the bus. The
 * fixture's logs collect those messages, so a test empties them after a load before it looks at
 * what a click caused.
 */
#include "dialogs/features/QuickSelectionTreeControl.h"
#include "session/events/EventNameTable.h"
#include "tests/unit/TreeFixture.h"
#include "tests/unit/TreeItems.h"

#include <gtest/gtest.h>

namespace {

using Texts = std::vector<std::wstring>;

class QuickSelectionTreeTest : public ShownTreeTest<QuickSelectionTreeControl> {
protected:
    QuickSelectionTreeTest() : ShownTreeTest(L"QuickTree") {}

    int Box(const wchar_t* feature) const
    {
        // The state image index sits in bits 12 to 15 of the item state, so 0x3000 gives 3; 0
        // means the item has no box.
        return static_cast<int>(TreeView_GetItemState(window_, Item(feature), TVIS_STATEIMAGEMASK) >> 12);
    }
    // Core's subtree: box and picture of each.
    Texts Boxes() const
    {
        Texts boxes;
        for (const wchar_t* feature : {L"Core", L"Docs", L"Samples", L"Tools"})
            boxes.push_back(std::wstring(feature) + L" " + std::to_wstring(Box(feature)) + L"/" +
                            std::to_wstring(ItemImage(window_, Item(feature))));
        return boxes;
    }
    void Load() { dialog_.bus.Publish(EventMessage::FromValue(EventId::QmDdxLoad, reinterpret_cast<std::intptr_t>(dialog_.GetHwnd()))); }
};

TEST_F(QuickSelectionTreeTest, ShowsCheckBoxesFromTheFirstLoadOn)
{
    EXPECT_EQ(::GetWindowLongW(window_, GWL_STYLE) & WS_BORDER, 0) << "its extended attributes ask for no border";
    HIMAGELIST boxes = TreeView_GetImageList(window_, TVSIL_STATE);
    ASSERT_NE(boxes, nullptr);
    EXPECT_EQ(ImageList_GetImageCount(boxes), 9);
    EXPECT_EQ(ImageList_GetImageCount(TreeView_GetImageList(window_, TVSIL_NORMAL)), 2);
    EXPECT_EQ(Box(L"Core"), 0);

    // Box 3 is the mixed one: Core is local while a feature below it is not. Box 2 is checked and
    // box 1 is empty.
    Load();
    // Tools is absent below a local Core.
    EXPECT_EQ(Boxes(), (Texts{L"Core 3/0", L"Docs 2/0", L"Samples 2/0", L"Tools 1/1"}));
}

TEST_F(QuickSelectionTreeTest, FeaturesThatWillBeThereHaveTheirBoxesChecked)
{
    // States 1, 3 and 4 are the installer's advertised, local and source, and their boxes come out
    // checked; 2 is absent and gives an empty box.
    session_.states = {{L"Core", 3}, {L"Docs", 1}, {L"Samples", 4}, {L"Tools", 2}};
    Load();
    EXPECT_EQ(Boxes(), (Texts{L"Core 3/0", L"Docs 2/0", L"Samples 2/0", L"Tools 1/1"}));
    // The installer's unknown state, -1, counts as not there, like absent.
    session_.states[L"Tools"] = -1;
    tree_.PublishValue();
    EXPECT_EQ(Box(L"Tools"), 1);
    EXPECT_EQ(ItemImage(window_, Item(L"Tools")), 1);
}

TEST_F(QuickSelectionTreeTest, AClickOnABoxMakesTheSubtreeLocalOrAbsent)
{
    Load();
    log_.TakeUiMessages();
    log_.TakeWorkerMessages();
    struct Case {
        const wchar_t* feature;
        Texts states;
        Texts boxes;
    } cases[] = {
        // The mixed box installs the whole subtree, parent first.
        {L"Core", {L"SetFeatureState Core=3", L"SetFeatureState Docs=3", L"SetFeatureState Samples=3",
                   L"SetFeatureState Tools=3"}, {L"Core 2/0", L"Docs 2/0", L"Samples 2/0", L"Tools 2/0"}},
        {L"Core", {L"SetFeatureState Core=2", L"SetFeatureState Docs=2", L"SetFeatureState Samples=2",
                   L"SetFeatureState Tools=2"}, {L"Core 1/1", L"Docs 1/1", L"Samples 1/1", L"Tools 1/1"}},
        {L"Docs", {L"SetFeatureState Docs=3"}, {L"Core 1/1", L"Docs 2/0", L"Samples 1/1", L"Tools 1/1"}},
    };
    // The cases share one tree, each starting from the states the one before left. That is why
    // Docs alone becomes local in the last case while Core, itself absent, keeps its empty box.
    for (const Case& c : cases) {
        ClickAt(window_, StatePicturePoint(window_, Item(c.feature)));
        Texts published = log_.TakeUiMessages();
        // std::min keeps the copy inside the list when too few messages came, so the comparison
        // fails instead of reading past the end.
        Texts states(published.begin(), published.begin() + std::min(published.size(), c.states.size()));
        EXPECT_EQ(states, c.states) << c.feature;
        ASSERT_GT(published.size(), c.states.size() + 6) << c.feature;
        EXPECT_EQ(published[c.states.size()], std::wstring(L"SetProperty MsiSelectionTreeSelectedFeature=") + c.feature);
        EXPECT_EQ(published[c.states.size() + 6], L"SetProperty QmRefreshCost=");
        EXPECT_EQ(Boxes(), c.boxes) << c.feature;
        EXPECT_EQ(TreeView_GetSelection(window_), Item(c.feature));
        const Texts ran = log_.TakeWorkerMessages();
        ASSERT_FALSE(ran.empty());
        EXPECT_EQ(ran[0], L"SetProperty TREE_RAN=QuickTree");
    }
}

TEST_F(QuickSelectionTreeTest, OnlyAMouseClickOnTheBoxOfAnItemOfTheTreeToggles)
{
    Load();
    log_.TakeUiMessages();
    ClickAt(window_, TextPoint(window_, Item(L"Tools")));
    EXPECT_EQ(TreeView_GetSelection(window_), Item(L"Tools"));
    ::SendMessageW(window_, WM_KEYDOWN, VK_SPACE, 0);
    ::SendMessageW(window_, WM_CHAR, L' ', 0);
    // An item handle that is none of the tree's.
    ::SendMessageW(window_, kToggleFeatureMessage, 0x1234, 0);
    // rfind from position 0 finds the prefix at the very start or not at all.
    for (const std::wstring& message : log_.TakeUiMessages())
        EXPECT_NE(message.rfind(L"SetFeatureState", 0), 0u) << testing::PrintToString(message);
    EXPECT_EQ(State(L"Tools"), 2);
    EXPECT_EQ(Box(L"Tools"), 1);
}

}  // namespace
