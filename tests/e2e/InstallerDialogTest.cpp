// The installer's dialog window over the dialog tests' package, driven from
// outside as a user would drive it.
#include "tests/harness/ChildProcess.h"
#include "tests/harness/DialogIdle.h"
#include "tests/harness/Wait.h"
#include "tests/harness/Window.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <vector>

using namespace std::chrono_literals;

namespace {

std::wstring ProbeArguments(const std::wstring& dialog)
{
    return L"\"" + ExecutableFolder() + L"\\fixtures\\dialogwin.msi\" " + dialog;
}

std::wstring ProbePath()
{
    return ExecutableFolder() + L"\\dialog_window_probe.exe";
}

std::size_t CountOutput(const ChildProcess& probe, const std::wstring& text)
{
    const auto output = probe.DebugOutput();
    return static_cast<std::size_t>(std::count(output.begin(), output.end(), text));
}

}  // namespace

TEST(InstallerDialogTest, TheDialogIsBuiltFromItsRowsAndEscapeOrTheCloseBoxRunTheCancelEvents)
{
    ChildProcess probe(ProbePath(), {.arguments = ProbeArguments(L"ChainDlg"), .asDebugger = true});
    const auto window = WaitForWindow(probe, {.caption = L"Chain Session Fixture"});
    ASSERT_TRUE(window) << DescribeWindows(probe);
    // A to L of the chain and D, which lies outside it; H is hidden.
    const std::vector<std::wstring> expected{L"a", L"b", L"c", L"d", L"moved", L"same"};
    std::vector<std::wstring> shown;
    int hidden = 0;
    // The texts are set after the window shows.
    WaitUntil([&] {
        shown.clear();
        hidden = 0;
        for (const Window& child : window->Descendants()) {
            if (child.ClassName() != L"Static")
                continue;
            if (child.IsVisible())
                shown.push_back(child.Text());
            else
                ++hidden;
        }
        std::sort(shown.begin(), shown.end());
        return shown == expected;
    });
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(hidden, 1);

    // A cancel while the previous cancel's events still run is dropped.
    ::PostMessageW(window->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(WaitUntil([&] { return CountOutput(probe, L"CANCELLED=chain") == 1; }));
    ASSERT_TRUE(WaitForDialogIdle(*window));
    ::PostMessageW(window->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(WaitUntil([&] { return CountOutput(probe, L"CANCELLED=chain") == 2; }));
    // The close box never closes the window by itself: it is there once its events have run.
    ASSERT_TRUE(WaitForDialogIdle(*window));
    EXPECT_TRUE(window->Exists());
    EXPECT_FALSE(probe.HasExited());
}

TEST(InstallerDialogTest, WithItsCancelControlDisabledEscapeAndTheCloseBoxDoNothing)
{
    ChildProcess probe(ProbePath(), {.arguments = ProbeArguments(L"DisabledDlg"), .asDebugger = true});
    const auto window = WaitForWindow(probe, {.caption = L"Disabled"});
    ASSERT_TRUE(window) << DescribeWindows(probe);
    ::PostMessageW(window->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    ::PostMessageW(window->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(probe.WaitForDebugOutput(L"CANCELLED=", 1s));
    EXPECT_TRUE(window->Exists());
}
