/*
 * Opens a real dialog, makes it 60 pixels wider and 40 higher, and checks that anchored controls,
 * size grip and minimum size follow. The init handler sets up the anchors and records the first
 * layout; work posted from there resizes the window, records the new layout and ends the dialog.
 * The assertions run after RunModal returns, when the window is gone, so they use only the copied
 * rectangles.
 */
#include "tests/unit/ScriptedDialog.h"
#include "tests/unit/TestDialogs.h"
#include "window/DialogResize.h"
#include "window/PostedWork.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Converts from screen to the parent's client coordinates, so that the position of the dialog on
// the screen does not matter. The 2 makes MapWindowPoints treat the rectangle as its two corner
// points.
RECT RectInDialog(HWND control)
{
    RECT rect{};
    ::GetWindowRect(control, &rect);
    ::MapWindowPoints(nullptr, ::GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// The templates behind EXPECT_EQ would not find an operator in this unnamed namespace, so the
// checks below compare inside EXPECT_TRUE.
bool operator==(const RECT& a, const RECT& b)
{
    return ::EqualRect(&a, &b) != FALSE;
}

TEST(DialogResize, ControlsFollowTheirAnchorsAndTheFirstSizeIsTheMinimum)
{
    DialogResize resize;
    ScriptedDialog dialog;
    const int ids[] = {IDC_TEST_EDIT, IDC_TEST_BUTTON, IDC_TEST_LABEL};
    std::map<int, RECT> before;
    std::map<int, RECT> after;
    RECT grip{};
    RECT client{};
    SIZE firstSize{};
    MINMAXINFO limits{};
    // The resize helper sees no messages by itself; the dialog has to pass on these two.
    dialog.onMessage = [&](UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message == WM_SIZE) {
            resize.Apply();
            return 0;
        }
        if (message == WM_GETMINMAXINFO) {
            resize.LimitMinimum(*reinterpret_cast<MINMAXINFO*>(lParam));
            return 0;
        }
        return std::nullopt;
    };
    dialog.onInit = [&](ScriptedDialog& self) {
        resize.Init(self.Handle(), {{IDC_TEST_EDIT, SizeX}, {IDC_TEST_BUTTON, MoveX | MoveY}, {IDC_TEST_LABEL, SizeX | SizeY}},
                    true);
        for (int id : ids)
            before[id] = RectInDialog(self.Item(id));
        RECT frame{};
        ::GetWindowRect(self.Handle(), &frame);
        // This is the outer size with the frame, because ptMinTrackSize is measured that way too.
        firstSize = {frame.right - frame.left, frame.bottom - frame.top};
        // Posting delays the resize until the init handler has returned.
        PostWork(self.Handle(), [&] {
            RECT now{};
            ::GetWindowRect(self.Handle(), &now);
            ::SetWindowPos(self.Handle(), nullptr, 0, 0, now.right - now.left + 60, now.bottom - now.top + 40,
                           SWP_NOMOVE | SWP_NOZORDER);
            // SetWindowPos sends WM_SIZE before it returns, so the controls are already in their
            // new places.
            for (int id : ids)
                after[id] = RectInDialog(self.Item(id));
            // The grip has no id in the list above, so it is found by its window class. If there
            // is none, grip stays empty and the width check below fails.
            for (HWND child = ::GetWindow(self.Handle(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
                wchar_t className[32] = L"";
                ::GetClassNameW(child, className, 32);
                if (::lstrcmpiW(className, L"ScrollBar") == 0)
                    grip = RectInDialog(child);
            }
            ::GetClientRect(self.Handle(), &client);
            ::SendMessageW(self.Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
            self.End(IDOK);
        });
    };
    ASSERT_EQ(dialog.RunModal(nullptr, IDD_TEST_DIALOG), IDOK);

    const RECT edit = before[IDC_TEST_EDIT];
    const RECT button = before[IDC_TEST_BUTTON];
    const RECT label = before[IDC_TEST_LABEL];
    // SizeX shifts only the right edge. The button, with MoveX and MoveY, shifts whole and keeps
    // its size, and the label grows at its right and bottom edges.
    EXPECT_TRUE(after[IDC_TEST_EDIT] == (RECT{edit.left, edit.top, edit.right + 60, edit.bottom}));
    EXPECT_TRUE(after[IDC_TEST_BUTTON] == (RECT{button.left + 60, button.top + 40, button.right + 60, button.bottom + 40}));
    EXPECT_TRUE(after[IDC_TEST_LABEL] == (RECT{label.left, label.top, label.right + 60, label.bottom + 40}));
    EXPECT_EQ(grip.right, client.right);
    EXPECT_EQ(grip.bottom, client.bottom);
    EXPECT_GT(grip.right - grip.left, 0);
    EXPECT_EQ(limits.ptMinTrackSize.x, firstSize.cx);
    EXPECT_EQ(limits.ptMinTrackSize.y, firstSize.cy);
}

}  // namespace
