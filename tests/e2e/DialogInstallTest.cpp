// A full-UI installation with the package's own dialogs, driven as a user
// drives it: the welcome and feature dialogs, the progress dialog while the
// execute phase runs in a second copy, and the terminal dialogs.
#include "core/FileExistence.h"
#include "core/SystemLibrary.h"
#include "tests/NarrowText.h"
#include "tests/e2e/InstallFixture.h"
#include "tests/e2e/PackageDialogs.h"
#include "tests/harness/ChildProcess.h"
#include "tests/harness/DialogIdle.h"
#include "tests/harness/Wait.h"
#include "tests/harness/Window.h"
#include "tests/unit/WorkFolder.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <msi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr wchar_t kCaption[] = L"Install Fixture Setup";
constexpr wchar_t kReadmeComponent[] = L"{5C2A7E10-4B3D-4F6E-8A91-0D2C3B4A5E63}";

std::wstring Package(const wchar_t* name)
{
    return ExecutableFolder() + L"\\fixtures\\" + name;
}

std::wstring SetupProgram()
{
    return ExecutableFolder() + L"\\setup.exe";
}

std::optional<Window> WaitForDialog(const ChildProcess& setup, const std::wstring& text,
                                    std::chrono::milliseconds timeout = kStateTimeout)
{
    return WaitForPackageDialog(setup, kCaption, text, timeout);
}

std::string DescribeDialogs(const ChildProcess& setup)
{
    return DescribePackageDialogs(setup, kCaption);
}

void PressButton(const ChildProcess& setup, const Window& dialog, const std::wstring& button)
{
    PressPackageButton(setup, kCaption, dialog, button);
}

// The bootstrapper extracts into the work folder.
class DialogInstall : public WorkFolder {
protected:
    void SetUp() override { ASSERT_FALSE(IsInstallFixtureInstalled()); }
    void TearDown() override { RemoveInstallFixture(); }

    static std::wstring FilePath(const wchar_t* component)
    {
        return InstalledComponentPath(kInstallFixtureProduct, component);
    }
};

// Welcome, Next, the extra feature left out, the text typed into the
// features dialog's edit box when there is one to type, Install.
void ChooseAndInstall(const ChildProcess& setup, const std::wstring& typed = {})
{
    std::optional<Window> welcome = WaitForDialog(setup, L"Welcome to the Install Fixture Setup");
    ASSERT_TRUE(welcome) << DescribeDialogs(setup);
    EXPECT_TRUE(WaitForTextOn(*welcome, L"The setup will install Install Fixture on your computer."));
    const std::vector<std::wstring> buttons{L"Next", L"Cancel"};
    EXPECT_TRUE(WaitUntil([&] { return ChildTexts(*welcome, L"Button") == buttons; })) << DescribeDialogs(setup);
    PressButton(setup, *welcome, L"Next");

    std::optional<Window> features = WaitForDialog(setup, L"Choose what to install");
    ASSERT_TRUE(features) << DescribeDialogs(setup);
    const std::optional<Window> extras = Button(*features, L"Install the extra file");
    ASSERT_TRUE(extras) << DescribeDialogs(setup);
    // The values of a dialog's controls load just after it shows.
    ASSERT_TRUE(WaitUntil([&] { return extras->IsChecked(); })) << DescribeDialogs(setup);
    ASSERT_TRUE(ClickWhenIdle(*extras, ClickMethod::ButtonClick)) << DescribeDialogs(setup);
    ASSERT_TRUE(WaitUntil([&] { return !extras->IsChecked(); })) << DescribeDialogs(setup);
    if (!typed.empty()) {
        std::optional<Window> edit;
        for (const Window& child : features->Descendants())
            if (child.ClassName() == L"Edit")
                edit = child;
        ASSERT_TRUE(edit) << DescribeDialogs(setup);
        ASSERT_TRUE(edit->SetText(typed));
    }
    PressButton(setup, *features, L"Install");
}

// Then the progress dialog, the exit dialog and Finish: the run ends with 0
// and the product is installed without the feature.
void WalkToAnInstallation(const ChildProcess& setup, const std::wstring& typed = {})
{
    ASSERT_NO_FATAL_FAILURE(ChooseAndInstall(setup, typed));
    // The execute phase runs in a second copy while the progress dialog shows.
    EXPECT_TRUE(WaitForDialog(setup, L"Installing Install Fixture", 120s)) << DescribeDialogs(setup);

    std::optional<Window> exit = WaitForDialog(setup, L"Completing the Install Fixture Setup", 180s);
    ASSERT_TRUE(exit) << DescribeDialogs(setup);
    EXPECT_TRUE(WaitForTextOn(*exit, L"Install Fixture has been installed."));
    PressButton(setup, *exit, L"Finish");

    EXPECT_EQ(setup.WaitForExit(kStateTimeout), std::optional<DWORD>(0)) << DescribeDialogs(setup);
    EXPECT_TRUE(IsInstallFixtureInstalled());
    EXPECT_EQ(::MsiQueryFeatureStateW(kInstallFixtureProduct, L"Main"), INSTALLSTATE_LOCAL);
    EXPECT_EQ(::MsiQueryFeatureStateW(kInstallFixtureProduct, L"Extra"), INSTALLSTATE_ABSENT);
}

// Cancel on the dialog, Yes on the confirmation.
void ConfirmCancelOn(const ChildProcess& setup, const Window& dialog)
{
    PressButton(setup, dialog, L"Cancel");
    std::optional<Window> confirmation =
        WaitForDialog(setup, L"Are you sure you want to cancel Install Fixture installation?");
    ASSERT_TRUE(confirmation) << DescribeDialogs(setup);
    PressButton(setup, *confirmation, L"Yes");
}

// A confirmed cancel, then Finish on the user-exit dialog: the run ends with
// the user's cancel and nothing is installed.
void CancelFrom(const ChildProcess& setup, const Window& dialog)
{
    ASSERT_NO_FATAL_FAILURE(ConfirmCancelOn(setup, dialog));
    std::optional<Window> userExit = WaitForDialog(setup, L"Install Fixture Setup was interrupted", 120s);
    ASSERT_TRUE(userExit) << DescribeDialogs(setup);
    EXPECT_TRUE(WaitForTextOn(*userExit, L"Your system has not been modified."));
    PressButton(setup, *userExit, L"Finish");

    EXPECT_EQ(setup.WaitForExit(kStateTimeout), std::optional<DWORD>(ERROR_INSTALL_USEREXIT)) << DescribeDialogs(setup);
    EXPECT_FALSE(IsInstallFixtureInstalled());
}

TEST_F(DialogInstall, TheUserWalksTheDialogsAndTheProductIsInstalledWithTheChosenFeatures)
{
    ChildProcess setup(SetupProgram(), {.arguments = L"/i \"" + Package(L"uirun.msi") + L"\""});
    WalkToAnInstallation(setup);
    const std::wstring readme = FilePath(kReadmeComponent);
    EXPECT_TRUE(FileExists(readme)) << Narrow(readme);

    ChildProcess removal(SystemMsiexec(), {.arguments = InstallFixtureRemoval()});
    EXPECT_EQ(removal.WaitForExit(120s), std::optional<DWORD>(0));
    EXPECT_FALSE(IsInstallFixtureInstalled());
    EXPECT_FALSE(FileExists(readme)) << Narrow(readme);
}

// Started plainly, the bootstrapper extracts the package and its copy runs
// the same dialogs.
TEST_F(DialogInstall, TheBootstrapperStartedPlainlyRunsThePackagesDialogs)
{
    const std::wstring copy = At(L"setup.exe");
    ASSERT_TRUE(::CopyFileW((ExecutableFolder() + L"\\fixtures\\uirun-setup\\setup.exe").c_str(), copy.c_str(), FALSE));
    ChildProcess setup(copy);
    WalkToAnInstallation(setup);
}

// The property is named only by the edit box, directly or through the value
// of a private property; the execute phase writes it to the registry.
TEST_F(DialogInstall, WhatTheUserTypedForAnUndeclaredPropertyIsWhatTheProductHolds)
{
    for (const wchar_t* package : {L"uirun-typed.msi", L"uirun-indirect.msi"}) {
        SCOPED_TRACE(Narrow(package));
        const std::wstring typed = L"typed by \"the user\" in C:\\Notes\\";
        ChildProcess setup(SetupProgram(), {.arguments = L"/i \"" + Package(package) + L"\""});
        WalkToAnInstallation(setup, typed);
        wchar_t value[256] = L"";
        DWORD size = sizeof value;
        EXPECT_EQ(::RegGetValueW(HKEY_CURRENT_USER, L"Software\\Install Fixture", L"Note", RRF_RT_REG_SZ, nullptr,
                                 value, &size),
                  ERROR_SUCCESS);
        EXPECT_EQ(std::wstring(value), typed);
        ChildProcess removal(SystemMsiexec(), {.arguments = InstallFixtureRemoval()});
        EXPECT_EQ(removal.WaitForExit(120s), std::optional<DWORD>(0));
        ::RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Install Fixture", L"Note");
    }
}

TEST_F(DialogInstall, CancelConfirmedOnTheWelcomeDialogEndsWithTheUserExitDialog)
{
    ChildProcess setup(SetupProgram(), {.arguments = L"/i \"" + Package(L"uirun.msi") + L"\""});
    std::optional<Window> welcome = WaitForDialog(setup, L"Welcome to the Install Fixture Setup");
    ASSERT_TRUE(welcome) << DescribeDialogs(setup);
    CancelFrom(setup, *welcome);
}

// The progress dialog of the execute phase's custom action, once its bar moves.
std::optional<Window> WaitForProgressDialog(const ChildProcess& setup)
{
    std::optional<Window> progress = WaitForDialog(setup, L"Waiting for the user", 120s);
    if (!progress)
        return std::nullopt;
    EXPECT_TRUE(WaitForTextOn(*progress, L"Installing Install Fixture"));
    std::optional<Window> bar;
    for (const Window& child : progress->Descendants())
        if (child.ClassName() == PROGRESS_CLASSW)
            bar = child;
    EXPECT_TRUE(bar) << DescribeDialogs(setup);
    EXPECT_TRUE(bar && WaitUntil([&] { return ::SendMessageW(bar->Handle(), PBM_GETPOS, 0, 0) > 0; }));
    return progress;
}

// The execute phase's progress reaches the dialog from the second copy, and
// the cancel goes back to it as the answer to its next message.
TEST_F(DialogInstall, CancelConfirmedOnTheProgressDialogStopsTheExecutePhase)
{
    ChildProcess setup(SetupProgram(), {.arguments = L"/i \"" + Package(L"uirun-wait.msi") + L"\""});
    ASSERT_NO_FATAL_FAILURE(ChooseAndInstall(setup));
    std::optional<Window> progress = WaitForProgressDialog(setup);
    ASSERT_TRUE(progress) << DescribeDialogs(setup);
    CancelFrom(setup, *progress);
}

// Under Wine the installer's own actions go on after a cancel, as the custom
// action does here once every later message has carried the cancel: the run
// ends as it would have without it, through the completed dialog.
TEST_F(DialogInstall, CancelConfirmedWhileTheInstallerGoesOnEndsWithTheCompletedDialog)
{
    ChildProcess setup(SetupProgram(), {.arguments = L"/i \"" + Package(L"uirun-wait.msi") + L"\" CARRY_ON=1"});
    ASSERT_NO_FATAL_FAILURE(ChooseAndInstall(setup));
    std::optional<Window> progress = WaitForProgressDialog(setup);
    ASSERT_TRUE(progress) << DescribeDialogs(setup);
    ASSERT_NO_FATAL_FAILURE(ConfirmCancelOn(setup, *progress));

    std::optional<Window> exit = WaitForDialog(setup, L"Completing the Install Fixture Setup", 120s);
    ASSERT_TRUE(exit) << DescribeDialogs(setup);
    PressButton(setup, *exit, L"Finish");
    EXPECT_EQ(setup.WaitForExit(kStateTimeout), std::optional<DWORD>(0)) << DescribeDialogs(setup);
    EXPECT_TRUE(IsInstallFixtureInstalled());
}

// The processes of the setup program and of msiexec.exe that still run.
int RunningSetupProcesses()
{
    UniqueKernelHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    int running = 0;
    for (BOOL more = ::Process32FirstW(snapshot.Get(), &entry); more; more = ::Process32NextW(snapshot.Get(), &entry))
        if (_wcsicmp(entry.szExeFile, L"setup.exe") == 0 || _wcsicmp(entry.szExeFile, L"msiexec.exe") == 0)
            ++running;
    return running;
}

struct Step {
    const wchar_t* dialogText;
    const wchar_t* button;
};

void InstallQuietly(const std::wstring& package)
{
    ChildProcess install(SystemMsiexec(), {.arguments = L"/i \"" + package + L"\" /qn"});
    ASSERT_EQ(install.WaitForExit(120s), std::optional<DWORD>(0));
    ASSERT_TRUE(IsInstallFixtureInstalled());
}

// What the installer says to a second session of an installed product's
// package while the first is open: under Wine, what the execute phase of a
// run over an installed product is told.
DWORD SecondSessionResult(const std::wstring& package)
{
    ::MsiSetInternalUI(INSTALLUILEVEL_NONE, nullptr);
    MSIHANDLE first = 0;
    MSIHANDLE second = 0;
    EXPECT_EQ(::MsiOpenPackageW(package.c_str(), &first), 0u);
    const UINT result = ::MsiOpenPackageW(package.c_str(), &second);
    ::MsiCloseHandle(second);
    ::MsiCloseHandle(first);
    return result;
}

// However a run's dialogs end it, the run ends by itself soon after the last
// one with the walk's outcome, and its execute phase ends with it.
TEST_F(DialogInstall, EveryEndingOfTheDialogsEndsTheRunWithItsOutcome)
{
    constexpr Step kWelcomeNext{L"Welcome to the Install Fixture Setup", L"Next"};
    constexpr Step kInstall{L"Choose what to install", L"Install"};
    constexpr Step kFatalFinish{L"Install Fixture Setup ended prematurely", L"Finish"};
    const std::wstring failing = Package(L"uirun-fail.msi");
    // What the installer says to advertising the package, and to repairing a
    // product that is not installed, as msiexec.exe is asked for it.
    const DWORD advertised = ::MsiAdvertiseProductW(
        failing.c_str(), reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(ADVERTISEFLAGS_MACHINEASSIGN)), nullptr, 0);
    ChildProcess msiexecRepair(SystemMsiexec(), {.arguments = L"/fomus \"" + failing + L"\" /qn"});
    const std::optional<DWORD> repaired = msiexecRepair.WaitForExit(120s);
    ASSERT_TRUE(repaired);
    ASSERT_NE(*repaired, 0u);
    const std::wstring package = Package(L"uirun.msi");
    ASSERT_NO_FATAL_FAILURE(InstallQuietly(package));
    const DWORD secondSession = SecondSessionResult(package);
    ASSERT_NE(secondSession, 0u);
    RemoveInstallFixture();
    const std::wstring bootstrapper = At(L"setup.exe");
    ASSERT_TRUE(::CopyFileW((ExecutableFolder() + L"\\fixtures\\uirun-setup\\setup.exe").c_str(),
                            bootstrapper.c_str(), FALSE));

    struct Case {
        std::wstring arguments;
        std::vector<Step> steps;
        DWORD exitCode;
        // The product is installed before the run.
        bool installed = false;
        // Another setup program than the one of the tests.
        std::wstring program = {};
    } cases[] = {
        {L"/i \"" + Package(L"uirun.msi") + L"\"",
         {kWelcomeNext, kInstall, {L"Completing the Install Fixture Setup", L"Finish"}},
         0},
        {L"/i \"" + Package(L"uirun.msi") + L"\"",
         {{L"Welcome to the Install Fixture Setup", L"Cancel"},
          {L"Are you sure you want to cancel Install Fixture installation?", L"Yes"},
          {L"Install Fixture Setup was interrupted", L"Finish"}},
         ERROR_INSTALL_USEREXIT},
        // The welcome dialog's Next runs an action that fails.
        {L"/i \"" + failing + L"\" POST_FAILS=1", {kWelcomeNext, kFatalFinish}, ERROR_INSTALL_FAILURE},
        {L"/i \"" + Package(L"uirun-fail-bare.msi") + L"\" POST_FAILS=1", {kWelcomeNext}, ERROR_INSTALL_FAILURE},
        // The execute phase fails, and its fatal-error dialog shows here.
        {L"/i \"" + failing + L"\" EXECUTE_FAILS=1", {kWelcomeNext, kInstall, kFatalFinish}, ERROR_INSTALL_FAILURE},
        // The execute phase cannot open the installed product's package: the
        // run waits for it and ends with its code through the fatal-error
        // dialog, also behind the bootstrapper, which deletes the package
        // only then.
        {L"/i \"" + package + L"\"", {kFatalFinish}, secondSession, true},
        {L"", {kFatalFinish}, secondSession, true, bootstrapper},
        {L"/jm \"" + failing + L"\"", {}, advertised},
        {L"/r \"" + failing + L"\" /qn", {}, *repaired},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.program + L" " + c.arguments));
        if (c.installed) {
            ASSERT_NO_FATAL_FAILURE(InstallQuietly(package));
        }
        ChildProcess setup(c.program.empty() ? SetupProgram() : c.program, {.arguments = c.arguments});
        for (const Step& step : c.steps) {
            std::optional<Window> dialog = WaitForDialog(setup, step.dialogText, 60s);
            ASSERT_TRUE(dialog) << Narrow(step.dialogText) << ": " << DescribeDialogs(setup);
            PressButton(setup, *dialog, step.button);
        }
        EXPECT_EQ(setup.WaitForExit(60s), std::optional<DWORD>(c.exitCode)) << DescribeDialogs(setup);
        EXPECT_TRUE(WaitUntil([] { return RunningSetupProcesses() == 0; }, 60s)) << "a process was left behind";
        RemoveInstallFixture();
    }
}

}  // namespace
