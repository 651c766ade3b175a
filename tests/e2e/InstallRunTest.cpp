// The installation run of the real setup.exe: packages it cannot open, and
// runs it hands to the system's msiexec.exe.
#include "core/ErrorReports.h"
#include "core/FileExistence.h"
#include "core/SystemLibrary.h"
#include "tests/NarrowText.h"
#include "tests/e2e/InstallFixture.h"
#include "tests/harness/ChildProcess.h"
#include "tests/harness/Window.h"

#include <windows.h>
#include <msi.h>

#include <gtest/gtest.h>

#include <string>

using namespace std::chrono_literals;

namespace {

constexpr wchar_t kProductCode[] = L"{3D5E2C41-7A1B-4C8E-9F20-6B1D0E4A7C11}";
constexpr wchar_t kMainComponent[] = L"{3D5E2C41-7A1B-4C8E-9F20-6B1D0E4A7C13}";


std::wstring Fixture(const std::wstring& name)
{
    return ExecutableFolder() + L"\\fixtures\\" + name;
}

std::wstring SetupProgram()
{
    return ExecutableFolder() + L"\\setup.exe";
}

// The exit code of a program that shows no window on the way.
DWORD RunToExit(const std::wstring& program, const std::wstring& arguments)
{
    ChildProcess child(program, {.arguments = arguments});
    std::optional<DWORD> code = child.WaitForExit(120s);
    EXPECT_TRUE(code) << Narrow(arguments) << ": " << Narrow(DescribeWindows(child));
    return code.value_or(ChildProcess::TerminatedExitCode);
}

TEST(InstallRun, APackageThatCannotBeOpenedIsNamedWithTheInstallersErrorAndEndsWithIt)
{
    struct Case {
        std::wstring package;
        std::wstring caption;
    } cases[] = {
        {Fixture(L"missing.msi"), L"Quolmer"},
        // A database that opens, of a processor this system lacks: named by its product.
        {Fixture(L"intel64.msi"), L"Session Fixture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.package));
        ::MsiSetInternalUI(INSTALLUILEVEL_NONE, nullptr);
        MSIHANDLE install = 0;
        const UINT expected = ::MsiOpenPackageW(c.package.c_str(), &install);
        ASSERT_NE(expected, 0u);

        ChildProcess setup(SetupProgram(), {.arguments = L"/i \"" + c.package + L"\""});
        std::optional<MessageBoxWindow> box = WaitForMessageBox(setup);
        ASSERT_TRUE(box) << Narrow(DescribeWindows(setup));
        EXPECT_EQ(box->caption, c.caption);
        EXPECT_EQ(box->text, c.package + L"\r\n" + GetWin32ErrorMessage(expected));
        ASSERT_TRUE(box->Press(IDOK));
        std::optional<DWORD> code = setup.WaitForExit(kStateTimeout);
        ASSERT_TRUE(code) << Narrow(DescribeWindows(setup));
        EXPECT_EQ(*code, expected);
    }
}

TEST(InstallRun, AHandedOverRunEndsWithMsiexecsExitCode)
{
    // Patches and reinstalls have no runner in this process: they are handed
    // over whatever their UI level.
    for (const wchar_t* run : {L"/i \"", L"/p \"", L"/fvomus \""}) {
        const std::wstring arguments = run + Fixture(L"missing.msi") + L"\" /qn";
        const DWORD msiexecCode = RunToExit(GetSystemFolder() + L"\\msiexec.exe", arguments);
        EXPECT_NE(msiexecCode, 0u) << Narrow(arguments);
        EXPECT_EQ(RunToExit(SetupProgram(), arguments), msiexecCode) << Narrow(arguments);
    }
}

// Each case installs the fixture product through setup.exe and removes it
// again, so the product is never left installed for a later test.
class HandedOverInstall : public testing::Test {
protected:
    void TearDown() override
    {
        if (IsInstalled()) {
            ::MsiSetInternalUI(INSTALLUILEVEL_NONE, nullptr);
            ::MsiConfigureProductW(kProductCode, INSTALLLEVEL_DEFAULT, INSTALLSTATE_ABSENT);
        }
    }

    static bool IsInstalled() { return ::MsiQueryProductStateW(kProductCode) == INSTALLSTATE_DEFAULT; }

    static std::wstring MainFilePath() { return InstalledComponentPath(kProductCode, kMainComponent); }
};

TEST_F(HandedOverInstall, QuietBasicAndLimitedRunsReallyInstallTheProduct)
{
    struct Case {
        const wchar_t* package;
        const wchar_t* options;
    } cases[] = {
        {L"session.msi", L" /qn"},
        {L"session.msi", L" /qb"},
        // Full UI asked for, but the package's LIMITUI hands the run over.
        {L"limitui.msi", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.package) + Narrow(c.options));
        ASSERT_FALSE(IsInstalled());
        ASSERT_EQ(RunToExit(SetupProgram(), L"/i \"" + Fixture(c.package) + L"\"" + c.options), 0u);
        EXPECT_TRUE(IsInstalled());
        const std::wstring mainFile = MainFilePath();
        EXPECT_TRUE(FileExists(mainFile)) << Narrow(mainFile);

        ASSERT_EQ(RunToExit(SetupProgram(), L"/x \"" + Fixture(c.package) + L"\" /qn"), 0u);
        EXPECT_FALSE(IsInstalled());
        EXPECT_FALSE(FileExists(mainFile)) << Narrow(mainFile);
    }
}

// With the full UI the run walks the package's UI sequence itself and runs its
// execute phase in a second copy of the program, which reports over the pipe.
TEST_F(HandedOverInstall, AFullUiRunInstallsInThisProcessAndItsExecutePhaseDecidesTheExitCode)
{
    ASSERT_EQ(RunToExit(SetupProgram(), L"/i \"" + Fixture(L"session.msi") + L"\""), 0u);
    EXPECT_TRUE(IsInstalled());
    const std::wstring mainFile = MainFilePath();
    EXPECT_TRUE(FileExists(mainFile)) << Narrow(mainFile);

    // A custom action of the execute sequence that cancels: the execute
    // phase ends with the user's cancel, and so does the run.
    EXPECT_EQ(RunToExit(SetupProgram(), L"/i \"" + Fixture(L"install-cancel-yes.msi") + L"\""),
              static_cast<DWORD>(ERROR_INSTALL_USEREXIT));
    EXPECT_FALSE(IsInstallFixtureInstalled());
    RemoveInstallFixture();
}

}  // namespace
