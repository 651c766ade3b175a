#include "dialogs/window/ControlWindowOrder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// No window stands behind such a handle, so it may be compared but not passed to a window
// function.
HWND W(int n)
{
    return reinterpret_cast<HWND>(static_cast<INT_PTR>(n));
}

struct Place {
    int window;
    bool group;
    bool operator==(const Place&) const = default;
};

std::vector<Place> Plan(const std::vector<ControlWindow>& windows)
{
    std::vector<Place> places;
    // Turns the handles back into the numbers that W made them from.
    for (const ControlPlace& place : PlanControlWindows(windows))
        places.push_back({static_cast<int>(reinterpret_cast<INT_PTR>(place.window)), place.startsGroup});
    return places;
}

// Two radio groups between an edit and the buttons, a banner, a title.
TEST(ControlWindowOrder, GroupsStayTogetherAndEachStartsItsOwnGroup)
{
    const std::vector<ControlWindow> windows = {
        {W(1), false, false, true},   // edit
        {W(2), false, false, false},  // group A
        {W(3), true, false, true},    //   A1
        {W(4), true, false, false},   //   A2
        {W(5), false, false, false},  // group B, no border
        {W(6), true, false, false},   //   B1
        {W(7), true, false, true},    //   B2
        {W(8), false, true, false},   // banner, in the chain
        {W(9), false, false, true},   // Next
        {W(10), false, false, false}, // title, outside the chain
    };
    // Window 3 starts a group and 4 does not, so the two belong together until 5 starts the next
    // one. Window 8 goes to the very end, even behind 10, which came after it in the input.
    EXPECT_EQ(Plan(windows), (std::vector<Place>{{1, true},
                                                 {2, true},
                                                 {3, true},
                                                 {4, false},
                                                 {5, true},
                                                 {6, true},
                                                 {7, false},
                                                 {9, true},
                                                 {10, true},
                                                 {8, true}}));
}

TEST(ControlWindowOrder, IdsSkipTheDialogsButtonsAndThoseInUse)
{
    HWND dialog = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    const int first = ControlIds(dialog).Next();
    EXPECT_GT(first, IDCANCEL);
    HWND taken = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 10, 10, dialog,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(first + 1)), nullptr, nullptr);
    ASSERT_NE(taken, nullptr);
    // The ids in use when they were read are skipped; those handed out are not handed out again.
    ControlIds ids(dialog);
    EXPECT_EQ(ids.Next(), first);
    EXPECT_EQ(ids.Next(), first + 2);
    EXPECT_EQ(ids.Next(), first + 3);
    ::DestroyWindow(dialog);
}

}  // namespace
