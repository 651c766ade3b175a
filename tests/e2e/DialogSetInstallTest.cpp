// Dialogs as the common public dialog sets write them, walked as a user walks
// them: a setup type whose buttons change the dialog before they set the
// install level, an install-folder page whose Next sets the target path of
// the directory that a property names, a Browse button that the folder
// picker answers, and a per-user folder that a custom action chooses for
// installations only. Each walk is made again with Wine's own installer UI
// on the same package, and both must install the same files in the same folder.
#include "core/FileExistence.h"
#include "tests/NarrowText.h"
#include "tests/e2e/InstallFixture.h"
#include "tests/e2e/PackageDialogs.h"
#include "tests/harness/ChildProcess.h"
#include "tests/harness/DialogIdle.h"
#include "tests/harness/Wait.h"
#include "tests/harness/Window.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <msi.h>
#include <shlobj.h>

#include <optional>
#include <string>

using namespace std::chrono_literals;

namespace {

constexpr wchar_t kProduct[] = L"{8E4B1C2D-3F5A-4B6C-9D7E-1A2B3C4D5E61}";
constexpr wchar_t kCaption[] = L"Wizard Fixture Setup";
// The picker's title: the package has no UIText row for it.
constexpr wchar_t kPickerTitle[] = L"Location";
// Wine's folder picker keeps its name box in the edit 1152.
constexpr int kPickerNameBox = 1152;

std::wstring LocalAppData()
{
    wchar_t path[MAX_PATH] = L"";
    ::SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

// Where the custom action puts the product when ACTION is "INSTALL".
std::wstring PerUserFolder()
{
    return LocalAppData() + L"\\Wizard Fixture Per User";
}

std::wstring Package()
{
    return ExecutableFolder() + L"\\fixtures\\dialogset.msi";
}

bool IsInstalled()
{
    return ::MsiQueryProductStateW(kProduct) == INSTALLSTATE_DEFAULT;
}

// A removal runs no UI sequence: it is told the folder that was chosen there.
void Remove(const std::wstring& folder)
{
    if (!IsInstalled())
        return;
    ChildProcess removal(SystemMsiexec(),
                         {.arguments = std::wstring(L"/x ") + kProduct + L" /qn INSTALLDIR=\"" + folder + L"\""});
    EXPECT_EQ(removal.WaitForExit(120s), std::optional<DWORD>(0));
    EXPECT_FALSE(FileExists(folder + L"\\core.txt")) << Narrow(folder);
}

std::string Describe(const ChildProcess& installer)
{
    return DescribePackageDialogs(installer, kCaption);
}

void Press(const ChildProcess& installer, const Window& dialog, const std::wstring& text)
{
    PressPackageButton(installer, kCaption, dialog, text);
}

Window WaitFor(const ChildProcess& installer, const std::wstring& text, std::chrono::milliseconds timeout = kStateTimeout)
{
    const std::optional<Window> dialog = WaitForPackageDialog(installer, kCaption, text, timeout);
    EXPECT_TRUE(dialog) << Narrow(text) << ": " << Describe(installer);
    return dialog ? *dialog : Window(nullptr);
}

// The folder page's path edit, once it shows the folder's value.
std::optional<Window> FolderBox(const ChildProcess& installer, const Window& dialog, const std::wstring& folder)
{
    std::optional<Window> box;
    WaitUntil(
        [&] {
            for (const Window& child : dialog.Descendants())
                if (child.ClassName() == L"Edit" && child.IsVisible() && child.Text() == folder + L"\\")
                    box = child;
            return box.has_value();
        });
    EXPECT_TRUE(box) << Narrow(folder) << ": " << Describe(installer);
    return box;
}

// Types the folder as a user does: the box takes the focus first (Wine's UI
// stores the path when the box loses it again).
void TypeFolder(const Window& box, const std::wstring& folder)
{
    ::SendMessageW(box.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    ::SendMessageW(box.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    ASSERT_TRUE(box.SetText(folder + L"\\"));
}

struct Walk {
    const char* name;
    const wchar_t* setupType;
    // Typed on the folder page; empty keeps the folder shown.
    std::wstring folder;
    bool extras;
};

// Through the dialogs to the installed product: the folder page shows the
// per-user folder, which only the ACTION condition chose.
void WalkTheDialogs(const ChildProcess& installer, const Walk& walk)
{
    Press(installer, WaitFor(installer, L"Welcome to the Wizard Fixture Setup"), L"Next");
    Press(installer, WaitFor(installer, L"Choose the setup type"), walk.setupType);
    const Window folderPage = WaitFor(installer, L"Choose the destination folder");
    const std::optional<Window> box = FolderBox(installer, folderPage, PerUserFolder());
    ASSERT_TRUE(box);
    if (!walk.folder.empty()) {
        ASSERT_NO_FATAL_FAILURE(TypeFolder(*box, walk.folder));
    }
    Press(installer, folderPage, L"Next");
    Press(installer, WaitFor(installer, L"Ready to install Wizard Fixture"), L"Install");
    Press(installer, WaitFor(installer, L"Completing the Wizard Fixture Setup", 180s), L"Finish");
    EXPECT_EQ(installer.WaitForExit(kStateTimeout), std::optional<DWORD>(0)) << Describe(installer);
}

void ExpectInstalledIn(const std::wstring& folder, bool extras)
{
    EXPECT_TRUE(IsInstalled());
    EXPECT_TRUE(FileExists(folder + L"\\core.txt")) << Narrow(folder);
    EXPECT_EQ(FileExists(folder + L"\\extras.txt"), extras) << Narrow(folder);
}

class DialogSetInstall : public ::testing::TestWithParam<Walk> {
protected:
    void SetUp() override { ASSERT_FALSE(IsInstalled()); }
    void TearDown() override { Remove(folder); }

    const std::wstring folder = GetParam().folder.empty() ? PerUserFolder() : GetParam().folder;
};

TEST_P(DialogSetInstall, InstallsWhatTheUserChoseAsWinesOwnInstallerUiDoes)
{
    const Walk& walk = GetParam();
    {
        SCOPED_TRACE("this program");
        ChildProcess setup(ExecutableFolder() + L"\\setup.exe", {.arguments = L"/i \"" + Package() + L"\""});
        ASSERT_NO_FATAL_FAILURE(WalkTheDialogs(setup, walk));
        ExpectInstalledIn(folder, walk.extras);
    }
    Remove(folder);
    {
        SCOPED_TRACE("Wine's installer UI");
        ChildProcess msiexec(SystemMsiexec(), {.arguments = L"/i \"" + Package() + L"\""});
        ASSERT_NO_FATAL_FAILURE(WalkTheDialogs(msiexec, walk));
        ExpectInstalledIn(folder, walk.extras);
    }
}

INSTANTIATE_TEST_SUITE_P(Walks, DialogSetInstall,
                         ::testing::Values(Walk{"Typical", L"Typical", L"", false},
                                           Walk{"Complete", L"Complete", L"", true},
                                           Walk{"ChosenFolder", L"Typical", LocalAppData() + L"\\Wizard Fixture Chosen",
                                                false}),
                         [](const ::testing::TestParamInfo<Walk>& info) { return std::string(info.param.name); });

// Browse opens the folder picker, which starts in the per-user folder's
// existing parent: the select button with an empty name keeps the package's
// folder, and a new folder's name is taken as it is.
TEST(DialogSetFolderPicker, KeepsThePackagesFolderForItsParentAndTakesANewFolder)
{
    ASSERT_FALSE(IsInstalled());
    ChildProcess setup(ExecutableFolder() + L"\\setup.exe", {.arguments = L"/i \"" + Package() + L"\""});
    Press(setup, WaitFor(setup, L"Welcome to the Wizard Fixture Setup"), L"Next");
    Press(setup, WaitFor(setup, L"Choose the setup type"), L"Typical");
    const Window folderPage = WaitFor(setup, L"Choose the destination folder");
    ASSERT_TRUE(FolderBox(setup, folderPage, PerUserFolder()));

    const std::wstring picked = LocalAppData() + L"\\Wizard Fixture Picked";
    for (const std::wstring& name : {std::wstring(), std::wstring(L"Wizard Fixture Picked")}) {
        SCOPED_TRACE(Narrow(name));
        Press(setup, folderPage, L"Browse...");
        const std::optional<Window> picker = WaitForWindow(setup, {.className = L"#32770", .caption = kPickerTitle});
        ASSERT_TRUE(picker) << Describe(setup);
        const std::optional<Window> nameBox = picker->Child(kPickerNameBox);
        ASSERT_TRUE(nameBox) << Describe(setup);
        ASSERT_TRUE(nameBox->SetText(name));
        const std::optional<Window> select = picker->Child(IDOK);
        ASSERT_TRUE(select && select->Click(ClickMethod::ButtonClick));
        ASSERT_TRUE(WaitUntil([&] { return !picker->Exists(); })) << Describe(setup);
        ASSERT_TRUE(FolderBox(setup, folderPage, name.empty() ? PerUserFolder() : picked));
    }
    Press(setup, folderPage, L"Next");
    Press(setup, WaitFor(setup, L"Ready to install Wizard Fixture"), L"Install");
    Press(setup, WaitFor(setup, L"Completing the Wizard Fixture Setup", 180s), L"Finish");
    EXPECT_EQ(setup.WaitForExit(kStateTimeout), std::optional<DWORD>(0)) << Describe(setup);
    ExpectInstalledIn(picked, false);
    Remove(picked);
}

}  // namespace
