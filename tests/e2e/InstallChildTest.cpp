// The whole run as a user starts it: setup.exe extracts its MSI, starts
// itself again as the installation run, and ends with that run's result.

#include "core/Handle.h"
#include "tests/NarrowText.h"
#include "tests/e2e/InstallFixture.h"
#include "tests/harness/ChildProcess.h"
#include "tests/harness/Wait.h"
#include "tests/harness/Window.h"
#include "tests/unit/WorkFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <tlhelp32.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr wchar_t kReadmeComponent[] = L"{5C2A7E10-4B3D-4F6E-8A91-0D2C3B4A5E63}";

fs::path Package(const wchar_t* name)
{
    return fs::path(ExecutableFolder()) / L"fixtures" / L"install" / name / L"setup.exe";
}

DWORD RunToExit(const std::wstring& program, const std::wstring& arguments)
{
    ChildProcess child(program, {.arguments = arguments});
    std::optional<DWORD> code = child.WaitForExit(120s);
    EXPECT_TRUE(code) << Narrow(arguments) << ": " << Narrow(DescribeWindows(child));
    return code.value_or(ChildProcess::TerminatedExitCode);
}

// Each test starts its package from a folder of its own, whose name has a
// blank, which the package extracts into; the product is left uninstalled.
class InstallChild : public WorkFolder {
protected:
    void SetUp() override { MakeFolder(L"setup files"); }

    void TearDown() override
    {
        RemoveInstallFixture();
    }

    fs::path Place(const wchar_t* package)
    {
        fs::path copy = fs::path(At(L"setup files")) / L"setup.exe";
        fs::copy_file(Package(package), copy, fs::copy_options::overwrite_existing);
        return copy;
    }

    fs::path ExtractedMsi() const { return fs::path(At(L"setup files")) / L"extracted" / L"install.msi"; }
};

TEST_F(InstallChild, AQuietRunInstallsTheProductAndKeepsTheMsiMarkedToStay)
{
    ASSERT_FALSE(IsInstallFixtureInstalled());
    EXPECT_EQ(RunToExit(Place(L"cancel-no"), L"/exenoui"), 0u);
    EXPECT_TRUE(IsInstallFixtureInstalled());
    const std::wstring readme = InstalledComponentPath(kInstallFixtureProduct, kReadmeComponent);
    EXPECT_THAT(readme, testing::EndsWith(L"\\Install Fixture\\readme.txt"));
    EXPECT_TRUE(fs::exists(readme)) << Narrow(readme);
    EXPECT_TRUE(fs::exists(ExtractedMsi()));
}

// The package's custom action ends the installation with the code of a
// user's cancel: the run ends with -1, and a failed installation leaves no
// extracted file behind, not even one marked to stay.
TEST_F(InstallChild, ACancelledBasicUiRunEndsWithMinusOneAndDeletesWhatItExtracted)
{
    EXPECT_EQ(RunToExit(Place(L"cancel-yes"), L"/exebasicui"), 0xFFFFFFFFu);
    EXPECT_FALSE(IsInstallFixtureInstalled());
    EXPECT_FALSE(fs::exists(ExtractedMsi()));
}

// The processes the parent started that still run.
std::vector<DWORD> ChildrenOf(DWORD parent)
{
    std::vector<DWORD> children;
    UniqueKernelHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Process32FirstW(snapshot.Get(), &entry); more; more = ::Process32NextW(snapshot.Get(), &entry))
        if (entry.th32ParentProcessID == parent)
            children.push_back(entry.th32ProcessID);
    return children;
}

// A child started as the installation run stays one: a command line it
// cannot parse ends it with the parser's error, shown in a box only when the
// run has a UI, and the parent ends with that code; nothing is installed.
TEST_F(InstallChild, AChildThatCannotParseItsCommandLineEndsWithItsError)
{
    const fs::path setup = Place(L"cancel-no");
    // Only the last placeholder becomes the package: "//" is no option.
    const std::wstring badLine = L"// // |// /i // /x //";

    EXPECT_EQ(RunToExit(setup.wstring(), L"/exenoui " + badLine), 0xE0000001u);
    EXPECT_FALSE(IsInstallFixtureInstalled());

    ChildProcess parent(setup.wstring(), {.arguments = L"/exebasicui " + badLine});
    std::optional<Window> box;
    WaitUntil([&] {
        for (DWORD child : ChildrenOf(parent.Id()))
            for (const Window& window : TopLevelWindows(child, {.className = L"#32770"}))
                if (window.Child(0xFFFF) && window.Child(0xFFFF)->Text() == L"Invalid command line")
                    box = window;
        return box.has_value() || parent.HasExited();
    });
    ASSERT_TRUE(box) << Narrow(DescribeWindows(parent));
    ASSERT_TRUE((MessageBoxWindow{*box, box->Text(), L"Invalid command line"}.Press(IDOK)));
    std::optional<DWORD> code = parent.WaitForExit(kStateTimeout);
    ASSERT_TRUE(code) << Narrow(DescribeWindows(parent));
    EXPECT_EQ(*code, 0xE0000001u);
    EXPECT_FALSE(IsInstallFixtureInstalled());
}

}  // namespace
