// The prerequisites step as a user meets it: a setup with two stored
// prerequisites whose installers record how they were started, run quietly
// and with the progress dialog, with a restart that only records itself.

#include "tests/NarrowText.h"
#include "tests/e2e/StoredPrerequisitesTest.h"
#include "tests/harness/ChildProcess.h"
#include "tests/harness/Wait.h"
#include "tests/harness/Window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <commctrl.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

using Prerequisites = StoredPrerequisitesTest;

// Both runs share one work folder and one registry, so the logs add up across them. Comparing the
// whole of each log a second time shows that the second run started no installer and asked for no
// further restart.
TEST_F(Prerequisites, AQuietRunInstallsInOrderAndRestartsWithoutAskingAndTheSetupResumesAfterIt)
{
    Place(L"stored");
    ChildProcess setup = Start(L"/exenoui /passed-on");
    std::optional<DWORD> code = setup.WaitForExit(kStateTimeout);
    ASSERT_TRUE(code) << Narrow(DescribeWindows(setup));
    EXPECT_EQ(*code, kStopped);
    EXPECT_EQ(Installs(), FirstLine() + SecondLine());
    EXPECT_EQ(Reboots(), "reboot\n");
    // The resume entry starts this setup, quoted, with the arguments it was given.
    EXPECT_EQ(RunValue(), L"\"" + setup_.wstring() + L"\" /passed-on");

    // After the restart the searches find both installed: nothing runs again.
    ChildProcess again = Start(L"/exenoui");
    code = again.WaitForExit(kStateTimeout);
    ASSERT_TRUE(code) << Narrow(DescribeWindows(again));
    EXPECT_EQ(*code, 0u);
    EXPECT_EQ(Installs(), FirstLine() + SecondLine());
    EXPECT_EQ(Reboots(), "reboot\n");
    EXPECT_FALSE(RunValueExists());
    // With its prerequisites in place the product itself is installed.
    EXPECT_TRUE(IsInstallFixtureInstalled());
}

TEST_F(Prerequisites, AMandatoryPrerequisiteTheSearchesStillMissEndsTheRunWithOne)
{
    Place(L"stored");
    // Only the key itself is made, with no value in it. That is enough for the second prerequisite
    // to count as installed, which leaves the first as the only one missing.
    HKEY installed = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\QuolmerPrereqTest\\Second", 0, nullptr, 0, KEY_WRITE,
                                nullptr, &installed, nullptr),
              ERROR_SUCCESS);
    ::RegCloseKey(installed);
    // The installer creates a key other than the one its search looks for.
    ChildProcess setup = Start(L"/exenoui", L"Software\\QuolmerPrereqTest\\Elsewhere");
    std::optional<DWORD> code = setup.WaitForExit(kStateTimeout);
    ASSERT_TRUE(code) << Narrow(DescribeWindows(setup));
    EXPECT_EQ(*code, 1u);
    // The log and the created key show that the first installer did run. The exit code 1 therefore
    // comes from the search that still finds nothing, and the run stops before anything else.
    EXPECT_THAT(Installs(), testing::StartsWith("first.exe "));
    EXPECT_THAT(Installs(), testing::Not(testing::HasSubstr("second.exe")));
    EXPECT_TRUE(KeyExists(L"Elsewhere"));
    EXPECT_FALSE(RunValueExists());
}

TEST_F(Prerequisites, TheProgressDialogShowsEachInstallAndAsksBeforeTheRestart)
{
    // Yes records a restart and keeps the resume entry for it. No records nothing and takes the
    // entry away. Both end with the same exit code.
    const struct {
        int answer;
        const char* reboots;
        bool runValueStays;
    } cases[] = {{IDYES, "reboot\n", true}, {IDNO, "", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer == IDYES ? "Yes" : "No");
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kInstalledKey);
        Place(L"stored");
        fs::remove(work_ / L"installs.log");
        fs::remove(work_ / L"reboots.txt");
        // The stream closes at the end of the statement, so the file is there before the setup
        // starts. It keeps the first installer running while the dialog is looked at.
        std::ofstream(work_ / L"hold.txt") << "hold";
        ChildProcess setup = Start(L"/exebasicui");

        std::optional<Window> dialog = WaitForProgressText(setup, L"Installing First Tool");
        ASSERT_TRUE(dialog) << Narrow(DescribeWindows(setup));
        EXPECT_THAT(dialog->Text(), testing::EndsWith(L" Setup"));
        EXPECT_TRUE(dialog->Child(IDCANCEL));
        // Two installs: a bar of three steps, the first taken.
        const HWND bar = dialog->Child(kProgressBar)->Handle();
        // With FALSE the message returns the upper limit of the range. The text may show before
        // the bar is set, so both values are polled.
        EXPECT_TRUE(WaitUntil([&] { return ::SendMessageW(bar, PBM_GETRANGE, FALSE, 0) == 3; }));
        EXPECT_TRUE(WaitUntil([&] { return ::SendMessageW(bar, PBM_GETPOS, 0, 0) == 1; }));
        // The first installer is still held here, so the entry is written before the installs are
        // done and not only for the restart.
        EXPECT_TRUE(RunValueExists());
        fs::remove(work_ / L"hold.txt");

        std::optional<MessageBoxWindow> box = WaitForMessageBox(setup);
        ASSERT_TRUE(box) << Narrow(DescribeWindows(setup));
        EXPECT_EQ(::GetWindow(box->window.Handle(), GW_OWNER), dialog->Handle());
        EXPECT_EQ(box->caption, L"Confirmation");
        EXPECT_EQ(box->text, kRebootQuestion);
        EXPECT_TRUE(WaitForText(*dialog->Child(kProgressText), L"Installing Second Tool"))
            << Narrow(dialog->Child(kProgressText)->Text());
        // The question comes with the bar at 2 of 3: both installers have been started, and the
        // last step is not yet taken.
        EXPECT_TRUE(WaitUntil([&] { return ::SendMessageW(bar, PBM_GETPOS, 0, 0) == 2; }));
        ASSERT_TRUE(box->Press(c.answer));

        std::optional<DWORD> code = setup.WaitForExit(kStateTimeout);
        ASSERT_TRUE(code) << Narrow(DescribeWindows(setup));
        EXPECT_EQ(*code, kStopped);
        EXPECT_EQ(Installs(), FirstLine() + SecondLine());
        EXPECT_EQ(Reboots(), c.reboots);
        EXPECT_EQ(RunValueExists(), c.runValueStays);
        // After Yes the entry is still there. Left in place, it would satisfy the next case's
        // check during the first install.
        RemoveRunValue();
    }
}

TEST_F(Prerequisites, TheEndOfTheSessionStopsBeforeTheNextInstallAndKeepsTheResumeEntry)
{
    Place(L"stored");
    std::ofstream(work_ / L"hold.txt") << "hold";
    ChildProcess setup = Start(L"/exebasicui");
    std::optional<Window> dialog = WaitForProgressText(setup, L"Installing First Tool");
    ASSERT_TRUE(dialog) << Narrow(DescribeWindows(setup));
    ::SendMessageW(dialog->Handle(), WM_ENDSESSION, TRUE, 0);
    // SendMessage returns only once the dialog has handled the message, so the first installer is
    // still held when the session ends. Removing the file earlier could let the second one start.
    fs::remove(work_ / L"hold.txt");
    ExpectStoppedAfterTheFirstInstallWithTheResumeEntry(setup);
}

}  // namespace
