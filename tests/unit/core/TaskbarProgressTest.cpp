/*
 * Checks the climb from a control to its top-level window and the progress shown on that window's
 * taskbar button. The fixture creates real windows and keeps their handles, so the destructor can
 * remove them after either test.
 */
#include "core/ComInitGuard.h"
#include "core/TaskbarProgress.h"

#include <gtest/gtest.h>

namespace {

// Windows of a plain class, destroyed with the test.
class TaskbarWindows : public testing::Test {
protected:
    ~TaskbarWindows() override
    {
        // Newest first, because destroying a parent or owner also destroys its children and owned
        // windows and would leave dead handles for the rest of the loop.
        for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
            ::DestroyWindow(*it);
    }

    // Windows takes the second argument as the parent for WS_CHILD and as the owner for WS_POPUP.
    HWND Create(DWORD style, HWND parentOrOwner)
    {
        HWND window = ::CreateWindowExW(0, L"STATIC", L"", style, 0, 0, 50, 50, parentOrOwner, nullptr,
                                        ::GetModuleHandleW(nullptr), nullptr);
        EXPECT_NE(window, nullptr);
        windows_.push_back(window);
        return window;
    }

    std::vector<HWND> windows_;
};

TEST_F(TaskbarWindows, TheTopLevelWindowIsFoundThroughParentsAndOwners)
{
    HWND main = Create(WS_OVERLAPPEDWINDOW, nullptr);
    HWND dialog = Create(WS_POPUP, main);
    HWND group = Create(WS_CHILD, dialog);
    HWND control = Create(WS_CHILD, group);
    HWND secondDialog = Create(WS_POPUP, dialog);
    EXPECT_EQ(GetTopLevelWindow(control), main);
    EXPECT_EQ(GetTopLevelWindow(secondDialog), main);
    EXPECT_EQ(GetTopLevelWindow(main), main);
}

TEST_F(TaskbarWindows, ProgressGoesToTheTaskbarButtonOfTheTopLevelWindow)
{
    // COM must be initialized before the taskbar object is made and stay so until it is gone; the
    // declaration order sees to both.
    ComInitGuard com(COINIT_APARTMENTTHREADED);
    HWND main = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr);
    HWND dialog = Create(WS_POPUP | WS_VISIBLE, main);
    HWND bar = Create(WS_CHILD | WS_VISIBLE, dialog);

    TaskbarProgress progress;
    EXPECT_TRUE(progress.HasList()) << "the test prefix reports Windows 7";
    progress.Attach(bar);
    EXPECT_EQ(progress.window, main);
    // The total is set first, as SetValue(50) is meant against it, a quarter here.
    progress.total = 200;
    EXPECT_TRUE(progress.SetValue(50));
    EXPECT_TRUE(progress.SetValue(200));
    EXPECT_TRUE(progress.Clear());
}

}  // namespace
