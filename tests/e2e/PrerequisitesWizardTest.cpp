// The prerequisites wizard as a user meets it: its pages in order by the
// setup's options, the licence that must be accepted, the list of
// prerequisites, and the install page with the restart question, with
// Cancel at each stage.

#include "tests/NarrowText.h"
#include "tests/e2e/ServedSetupTest.h"
#include "tests/e2e/SetupFiles.h"
#include "tests/e2e/StoredPrerequisitesTest.h"
#include "tests/DownloadServers.h"
#include "tests/harness/ChildProcess.h"
#include "tests/harness/ListView.h"
#include "tests/harness/Wait.h"
#include "tests/harness/Window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <commctrl.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using testing::ElementsAre;

namespace {

constexpr int kBack = 12323;
constexpr int kNext = 12324;
constexpr int kFinish = 12325;
constexpr UINT kGetCurrentPage = WM_USER + 118;

// A control that only the page of its kind has.
enum PageMark : int {
    kWelcomePage = 1020,
    kLicensePage = 1047,
    kListPage = 1002,
    kInstallPage = 1024,
    kDownloadPage = 1026,
};
constexpr int kAccept = 1045;
constexpr int kDecline = 1046;
constexpr int kBrowse = 1004;
constexpr int kNextStepText = 1019;
constexpr int kInstallText = 1012;
constexpr int kAutoFinish = 1025;
constexpr int kDownloads = 1007;
constexpr int kItemBar = 1008;
constexpr int kPause = 1011;
constexpr int kItemText = 1012;
constexpr int kOverallText = 1013;

struct Wizard {
    Window sheet;
    Window page;

    bool Enabled(int button) const { return sheet.Child(button)->IsEnabled(); }
    bool Press(int button) const { return sheet.Child(button)->Click(); }
    Window Control(int id) const { return *page.Child(id); }
};

// The wizard once it shows the page of the mark.
std::optional<Wizard> WaitForPage(const ChildProcess& setup, PageMark mark)
{
    std::optional<Wizard> found;
    WaitUntil(
        [&] {
            for (const Window& window : TopLevelWindows(setup.Id(), {.className = L"#32770"})) {
                if (!window.Child(kNext))
                    continue;
                DWORD_PTR page = 0;
                ::SendMessageTimeoutW(window.Handle(), kGetCurrentPage, 0, 0, SMTO_ABORTIFHUNG, 5000, &page);
                Window current(reinterpret_cast<HWND>(page));
                if (page && current.Child(mark))
                    found = Wizard{window, current};
            }
            return found.has_value() || setup.HasExited();
        },
        20s);
    return found;
}

std::optional<Window> WaitForRowStatus(const Window& list, int row, int column, const std::wstring& status)
{
    if (!WaitUntil([&] { return ListViewText(list, row, column) == status; }, 20s))
        return std::nullopt;
    return list;
}

class PrerequisitesWizard : public StoredPrerequisitesTest {
protected:
    // From the welcome page on to the list page.
    static std::optional<Wizard> PassWelcome(const ChildProcess& setup)
    {
        std::optional<Wizard> wizard = WaitForPage(setup, kWelcomePage);
        if (!wizard || !wizard->Press(kNext))
            return std::nullopt;
        return WaitForPage(setup, kListPage);
    }
};

TEST_F(PrerequisitesWizard, WelcomeListAndInstallPagesRunTheStoredInstallersAndAskBeforeTheRestart)
{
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
        std::ofstream(work_ / L"hold.txt") << "hold";
        ChildProcess setup = Start(L"");

        std::optional<Wizard> wizard = WaitForPage(setup, kWelcomePage);
        ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
        EXPECT_THAT(wizard->sheet.Text(), testing::EndsWith(L" Setup"));
        EXPECT_FALSE(wizard->Enabled(kBack));
        EXPECT_TRUE(wizard->Enabled(kNext));
        // The first prerequisite is mandatory and missing.
        EXPECT_FALSE(wizard->Enabled(kFinish));
        ASSERT_TRUE(wizard->Press(kNext));

        wizard = WaitForPage(setup, kListPage);
        ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
        const Window list = wizard->Control(kListPage);
        EXPECT_THAT(ListViewRows(list, 3),
                    ElementsAre(ElementsAre(L"First Tool", L"Required: any. Found: nothing.", L"Install"),
                                ElementsAre(L"Second Tool", L"Required: any. Found: nothing.", L"Install")));
        EXPECT_TRUE(ListViewChecked(list, 0));
        EXPECT_TRUE(ListViewChecked(list, 1));
        EXPECT_EQ(wizard->Control(kNextStepText).Text(), L"Press the Next button to install the prerequisites.");
        EXPECT_FALSE(wizard->Control(kBrowse).IsEnabled());
        EXPECT_TRUE(wizard->Enabled(kBack));
        ASSERT_TRUE(wizard->Press(kNext));

        wizard = WaitForPage(setup, kInstallPage);
        ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
        const Window installs = wizard->Control(kInstallPage);
        ASSERT_TRUE(WaitForRowStatus(installs, 0, 1, L"Installing...")) << Narrow(DescribeWindows(setup));
        EXPECT_THAT(wizard->Control(kInstallText).Text(), testing::StartsWith(L"Installing First Tool from: "));
        EXPECT_EQ(ListViewText(installs, 1, 1), L"Pending");
        EXPECT_FALSE(wizard->Enabled(kBack));
        EXPECT_FALSE(wizard->Enabled(kNext));
        EXPECT_FALSE(wizard->Enabled(kFinish));
        EXPECT_TRUE(wizard->Control(kAutoFinish).IsChecked());
        EXPECT_TRUE(RunValueExists());
        fs::remove(work_ / L"hold.txt");

        std::optional<MessageBoxWindow> box = WaitForMessageBox(setup, 20s);
        ASSERT_TRUE(box) << Narrow(DescribeWindows(setup)) << Installs();
        EXPECT_EQ(::GetWindow(box->window.Handle(), GW_OWNER), wizard->sheet.Handle());
        EXPECT_EQ(box->text, kRebootQuestion);
        // The second has run and asks for the restart.
        EXPECT_EQ(ListViewText(installs, 0, 1), L"Installed");
        EXPECT_EQ(ListViewText(installs, 1, 1), L"Installed");
        ASSERT_TRUE(box->Press(c.answer));

        // Both ways the wizard closes by itself: after Yes because both are
        // installed and the page finishes on its own, after No at once.
        std::optional<DWORD> code = setup.WaitForExit(30s);
        ASSERT_TRUE(code) << Narrow(DescribeWindows(setup));
        EXPECT_EQ(*code, kStopped);
        EXPECT_EQ(Installs(), FirstLine() + SecondLine());
        EXPECT_EQ(Reboots(), c.reboots);
        EXPECT_EQ(RunValueExists(), c.runValueStays);
        RemoveRunValue();
    }
}

TEST_F(PrerequisitesWizard, CancelOnAnyPageEndsTheStepAndNoFurtherInstallerStarts)
{
    const struct {
        const char* name;
        int pagesToPass;
    } cases[] = {{"welcome", 0}, {"list", 1}, {"install", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kInstalledKey);
        Place(L"stored");
        fs::remove(work_ / L"installs.log");
        std::ofstream(work_ / L"hold.txt") << "hold";
        ChildProcess setup = Start(L"");
        const PageMark pages[] = {kWelcomePage, kListPage, kInstallPage};
        std::optional<Wizard> wizard;
        for (int i = 0; i <= c.pagesToPass; ++i) {
            wizard = WaitForPage(setup, pages[i]);
            ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
            if (i < c.pagesToPass) {
                ASSERT_TRUE(wizard->Press(kNext));
            }
        }
        if (c.pagesToPass == 2) {
            ASSERT_TRUE(WaitForRowStatus(wizard->Control(kInstallPage), 0, 1, L"Installing..."));
        }
        ASSERT_TRUE(wizard->Press(IDCANCEL));
        EXPECT_TRUE(WaitUntil([&] { return !wizard->sheet.Exists(); }, 20s));
        // The installer that runs is waited for; the next one never starts.
        fs::remove(work_ / L"hold.txt");

        std::optional<DWORD> code = setup.WaitForExit(30s);
        ASSERT_TRUE(code) << Narrow(DescribeWindows(setup));
        EXPECT_EQ(*code, kStopped);
        EXPECT_EQ(Installs(), c.pagesToPass == 2 ? FirstLine() : "");
        EXPECT_EQ(Reboots(), "");
        EXPECT_FALSE(RunValueExists());
        EXPECT_FALSE(IsInstallFixtureInstalled());
    }
}

TEST_F(PrerequisitesWizard, TheEndOfTheSessionStopsBeforeTheNextInstallAndKeepsTheResumeEntry)
{
    Place(L"stored");
    std::ofstream(work_ / L"hold.txt") << "hold";
    ChildProcess setup = Start(L"");
    std::optional<Wizard> wizard = PassWelcome(setup);
    ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
    ASSERT_TRUE(wizard->Press(kNext));
    wizard = WaitForPage(setup, kInstallPage);
    ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
    ASSERT_TRUE(WaitForRowStatus(wizard->Control(kInstallPage), 0, 1, L"Installing..."));
    // Windows tells the top-level window only.
    ::SendMessageW(wizard->sheet.Handle(), WM_ENDSESSION, TRUE, 0);
    fs::remove(work_ / L"hold.txt");

    // The first installer's end finishes the page: the second never starts.
    ASSERT_TRUE(WaitUntil([&] { return wizard->Enabled(kBack); }, 30s)) << Narrow(DescribeWindows(setup));
    EXPECT_EQ(ListViewText(wizard->Control(kInstallPage), 1, 1), L"Pending");
    ASSERT_TRUE(wizard->Press(IDCANCEL));
    ExpectStoppedAfterTheFirstInstallWithTheResumeEntry(setup);
}

TEST_F(PrerequisitesWizard, AMandatoryPrerequisiteCannotBeSkippedAndTheOtherComesBackWithInstall)
{
    constexpr int kInstallEntry = 32778;
    constexpr int kSkipEntry = 32779;
    Place(L"stored");
    ChildProcess setup = Start(L"");
    std::optional<Wizard> wizard = PassWelcome(setup);
    ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
    const Window list = wizard->Control(kListPage);
    // The context menu's entries act on the selected row.
    const auto choose = [&](int item, int entry) {
        ASSERT_TRUE(SelectListViewItem(list, item));
        ::PostMessageW(wizard->page.Handle(), WM_COMMAND, entry, 0);
    };

    choose(0, kSkipEntry);
    std::optional<MessageBoxWindow> box = WaitForMessageBox(setup, 20s);
    ASSERT_TRUE(box) << Narrow(DescribeWindows(setup));
    EXPECT_EQ(box->text, L"This prerequisite is mandatory. It must be installed and can not be unchecked.");
    EXPECT_EQ(::GetWindow(box->window.Handle(), GW_OWNER), wizard->sheet.Handle());
    ASSERT_TRUE(box->Press(IDOK));
    EXPECT_TRUE(ListViewChecked(list, 0));

    choose(1, kSkipEntry);
    EXPECT_TRUE(WaitUntil([&] { return ListViewText(list, 1, 2) == L"Skip"; }, 5s));
    EXPECT_FALSE(ListViewChecked(list, 1));
    // The first is still to be installed.
    EXPECT_EQ(wizard->Control(kNextStepText).Text(), L"Press the Next button to install the prerequisites.");
    EXPECT_FALSE(wizard->Enabled(kFinish));
    choose(1, kInstallEntry);
    EXPECT_TRUE(WaitUntil([&] { return ListViewText(list, 1, 2) == L"Install"; }, 5s));
    EXPECT_TRUE(ListViewChecked(list, 1));

    ASSERT_TRUE(wizard->Press(IDCANCEL));
    std::optional<DWORD> code = setup.WaitForExit(30s);
    ASSERT_TRUE(code) << Narrow(DescribeWindows(setup));
    EXPECT_EQ(*code, kStopped);
    EXPECT_EQ(Installs(), "");
}

// A setup whose one prerequisite lies beside it, with the options of the test.
class WizardOptions : public ServedSetupTest {
protected:
    WizardOptions() : ServedSetupTest(L"prerequisites-wizard-test", {L"setup.exe", L"product.msi"}) {}

    // The installation that follows the wizard runs without its UI.
    ChildProcess Start(const std::wstring& options, const std::wstring& setupFile = L"tool.exe")
    {
        fs::copy_file(fs::path(ExecutableFolder()) / L"prereq_installer_fixture.exe", work_ / L"tool.exe",
                      fs::copy_options::overwrite_existing);
        WriteIni(work_ / L"setup.ini",
                 L"[GeneralOptions]\nProductName=Wizard fixture\nOptions=" + options + L"\n"
                 L"[PREREQUISITES]\nApp1=Tool\n"
                 L"[Tool]\nSetupFile=" + setupFile + L"\nCommandLine=/log \"" + (work_ / L"tool.log").wstring() + L"\"\n"
                 L"SearchType1=0\nSearchString1=" + (work_ / L"absent.dll").wstring() + L"\n"
                 L"VerMin1=1.0\n");
        return ChildProcess((work_ / L"setup.exe").wstring(), {.arguments = L"/qn"});
    }
};

TEST_F(WizardOptions, TheWelcomeAndLicencePagesShowByTheOptionsAndTheLicenceMustBeAccepted)
{
    const struct {
        const wchar_t* options;
        std::vector<PageMark> pages;
    } cases[] = {
        {L"", {kWelcomePage, kListPage}},
        {L"h", {kListPage}},
        {L"e", {kWelcomePage, kLicensePage, kListPage}},
        {L"he", {kLicensePage, kListPage}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.options));
        ChildProcess setup = Start(c.options);
        for (std::size_t i = 0; i < c.pages.size(); ++i) {
            std::optional<Wizard> wizard = WaitForPage(setup, c.pages[i]);
            ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
            // Back leads to the page before, on the list page as well.
            EXPECT_EQ(wizard->Enabled(kBack), i > 0);
            if (c.pages[i] == kLicensePage) {
                EXPECT_TRUE(wizard->Control(kDecline).IsChecked());
                EXPECT_FALSE(wizard->Enabled(kNext));
                EXPECT_FALSE(wizard->Enabled(kFinish));
                ASSERT_TRUE(wizard->Control(kAccept).Click(ClickMethod::ButtonClick));
                EXPECT_TRUE(WaitUntil([&] { return wizard->Enabled(kNext); }, 5s));
                // Nothing mandatory is missing.
                EXPECT_TRUE(wizard->Enabled(kFinish));
            }
            if (c.pages[i] == kListPage) {
                EXPECT_TRUE(wizard->Enabled(kNext));
                EXPECT_EQ(ListViewText(wizard->Control(kListPage), 0, 1),
                          L"Required: 1.0 or higher. Found: nothing.");
                ASSERT_TRUE(wizard->Press(IDCANCEL));
            } else {
                ASSERT_TRUE(wizard->Press(kNext));
            }
        }
        std::optional<DWORD> code = setup.WaitForExit(30s);
        ASSERT_TRUE(code) << Narrow(DescribeWindows(setup));
        EXPECT_EQ(*code, kStopped);
    }
}

TEST_F(WizardOptions, WithNothingCheckedOnlyFinishIsLeftAndItSkipsThePrerequisites)
{
    ChildProcess setup = Start(L"he");
    std::optional<Wizard> wizard = WaitForPage(setup, kLicensePage);
    ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
    ASSERT_TRUE(wizard->Control(kAccept).Click(ClickMethod::ButtonClick));
    ASSERT_TRUE(WaitUntil([&] { return wizard->Enabled(kNext); }, 5s));
    ASSERT_TRUE(wizard->Press(kNext));

    wizard = WaitForPage(setup, kListPage);
    ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
    const Window list = wizard->Control(kListPage);
    EXPECT_TRUE(wizard->Enabled(kBack));
    ASSERT_TRUE(SetListViewChecked(list, 0, false));
    EXPECT_TRUE(WaitUntil([&] { return ListViewText(list, 0, 2) == L"Skip"; }, 5s));
    EXPECT_FALSE(ListViewChecked(list, 0));
    EXPECT_EQ(wizard->Control(kNextStepText).Text(), L"Press the Finish button to install the main application.");
    EXPECT_FALSE(wizard->Enabled(kNext));
    EXPECT_TRUE(wizard->Enabled(kFinish));
    ASSERT_TRUE(wizard->Press(kFinish));

    std::optional<DWORD> code = setup.WaitForExit(60s);
    ASSERT_TRUE(code) << Narrow(DescribeWindows(setup));
    EXPECT_EQ(*code, 0u);
    EXPECT_FALSE(fs::exists(work_ / L"tool.log"));
    EXPECT_TRUE(IsInstallFixtureInstalled());
}

TEST_F(WizardOptions, AnInstallerThatCannotStartIsShownAndBackLeadsToTheListForAnotherTry)
{
    ChildProcess setup = Start(L"h", L"missing.exe");
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        std::optional<Wizard> wizard = WaitForPage(setup, kListPage);
        ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
        ASSERT_TRUE(wizard->Press(kNext));
        wizard = WaitForPage(setup, kInstallPage);
        ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
        ASSERT_TRUE(WaitUntil([&] { return wizard->Enabled(kBack); }, 20s)) << Narrow(DescribeWindows(setup));
        EXPECT_THAT(ListViewText(wizard->Control(kInstallPage), 0, 1), testing::StartsWith(L"Error: "));
        EXPECT_EQ(wizard->Control(kInstallText).Text(),
                  L"Some prerequisites could not be installed. Press Back to return to the prerequisites list.");
        EXPECT_FALSE(wizard->Enabled(kFinish));
        EXPECT_FALSE(wizard->Enabled(kNext));
        EXPECT_FALSE(wizard->Control(kAutoFinish).IsEnabled());
        ASSERT_TRUE(wizard->Press(kBack));
    }
    std::optional<Wizard> wizard = WaitForPage(setup, kListPage);
    ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
    ASSERT_TRUE(wizard->Press(IDCANCEL));
    std::optional<DWORD> code = setup.WaitForExit(30s);
    ASSERT_TRUE(code) << Narrow(DescribeWindows(setup));
    EXPECT_EQ(*code, kStopped);
}

// A setup whose prerequisites come from the local web server.
class WizardDownloads : public ServedSetupTest {
protected:
    WizardDownloads() : ServedSetupTest(L"prerequisites-wizard-download-test", {L"setup.exe", L"product.msi"}) {}

    struct Served {
        const wchar_t* name;
        std::wstring path;
        int exactSize;
        std::wstring md5;
    };

    // Without the welcome page, and with the installation after it quiet.
    ChildProcess Start(const std::vector<Served>& prerequisites)
    {
        std::wstring list = L"[PREREQUISITES]\n";
        std::wstring sections;
        for (std::size_t i = 0; i < prerequisites.size(); ++i) {
            const Served& p = prerequisites[i];
            list += L"App" + std::to_wstring(i + 1) + L"=" + p.name + L"\n";
            sections += std::wstring(L"[") + p.name + L"]\nUrl=" + servers_.Http(p.path) + L"\nExactSize=" +
                        std::to_wstring(p.exactSize) + L"\nMD5=" + p.md5 + L"\nFolder=" + p.name + L"\n"
                        L"SearchType1=0\nSearchString1=" + (work_ / L"absent.dll").wstring() + L"\n";
        }
        WriteIni(work_ / L"setup.ini",
                 L"[GeneralOptions]\nProductName=Wizard fixture\nOptions=h\n" + list + sections);
        return ChildProcess((work_ / L"setup.exe").wstring(), {.arguments = L"/qn"});
    }

    static LRESULT BarPosition(const Wizard& wizard)
    {
        DWORD_PTR position = 0;
        ::SendMessageTimeoutW(wizard.Control(kItemBar).Handle(), PBM_GETPOS, 0, 0, SMTO_ABORTIFHUNG, 5000, &position);
        return static_cast<LRESULT>(position);
    }
};

TEST_F(WizardDownloads, TheDownloadPageShowsTheProgressAndPausesAndResumes)
{
    constexpr int kSize = 300000;
    ChildProcess setup = Start({{L"Slow", L"/slow/300000", kSize, Md5Of(ServedContent(kSize))}});
    std::optional<Wizard> wizard = WaitForPage(setup, kListPage);
    ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
    EXPECT_EQ(ListViewText(wizard->Control(kListPage), 0, 2), L"Download");
    EXPECT_EQ(wizard->Control(kNextStepText).Text(), L"Press the Next button to download the prerequisites.");
    EXPECT_TRUE(wizard->Control(kBrowse).IsEnabled());
    ASSERT_TRUE(wizard->Press(kNext));

    wizard = WaitForPage(setup, kDownloadPage);
    ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
    const Window list = wizard->Control(kDownloads);
    EXPECT_EQ(ListViewText(list, 0, 0), servers_.Http(L"/slow/300000"));
    EXPECT_EQ(ListViewText(list, 0, 1), L"292 KB");
    // Nothing to open by hand: the install would follow by itself.
    EXPECT_TRUE(wizard->Control(kDownloadPage).IsChecked());
    ASSERT_TRUE(wizard->Control(kDownloadPage).Click(ClickMethod::ButtonClick));
    ASSERT_TRUE(WaitUntil([&] { return BarPosition(*wizard) > 0; }, 20s)) << Narrow(DescribeWindows(setup));
    EXPECT_THAT(wizard->Control(kItemText).Text(), testing::StartsWith(L"Downloading: Slow "));
    EXPECT_FALSE(wizard->Enabled(kNext));

    ASSERT_TRUE(wizard->Control(kPause).Click());
    EXPECT_TRUE(WaitUntil([&] { return wizard->Control(kPause).Text() == L"Resume"; }, 5s));
    EXPECT_EQ(wizard->Control(kItemText).Text(), L"Paused");
    EXPECT_EQ(ListViewText(list, 0, 2), L"Paused");
    // A piece already on its way may still arrive.
    ::Sleep(300);
    const LRESULT paused = BarPosition(*wizard);
    ::Sleep(1000);
    EXPECT_EQ(BarPosition(*wizard), paused);
    EXPECT_LT(paused, kSize);

    ASSERT_TRUE(wizard->Control(kPause).Click());
    EXPECT_TRUE(WaitUntil([&] { return wizard->Control(kPause).Text() == L"Pause"; }, 5s));
    ASSERT_TRUE(WaitUntil([&] { return wizard->Enabled(kNext); }, 30s)) << Narrow(DescribeWindows(setup));
    EXPECT_EQ(ListViewText(list, 0, 2), L"Finished");
    EXPECT_EQ(wizard->Control(kItemText).Text(), L"Download Finished");
    EXPECT_EQ(wizard->Control(kOverallText).Text(), L"Progress: 100% (292 KB of 292 KB)");
    EXPECT_TRUE(wizard->Enabled(kBack));
    EXPECT_FALSE(wizard->Enabled(kFinish));
    EXPECT_EQ(ReadAll(work_ / L"Slow" / L"300000"), ServedContent(kSize));

    ASSERT_TRUE(wizard->Press(IDCANCEL));
    std::optional<DWORD> code = setup.WaitForExit(30s);
    ASSERT_TRUE(code) << Narrow(DescribeWindows(setup));
    EXPECT_EQ(*code, kStopped);
}

TEST_F(WizardDownloads, BackDuringADownloadPausesItAndNextStartsTheRoundAgain)
{
    constexpr int kSize = 300000;
    ChildProcess setup = Start({{L"Slow", L"/slow/300000", kSize, Md5Of(ServedContent(kSize))}});
    std::optional<Wizard> wizard = WaitForPage(setup, kListPage);
    ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
    ASSERT_TRUE(wizard->Press(kNext));
    wizard = WaitForPage(setup, kDownloadPage);
    ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
    ASSERT_TRUE(wizard->Control(kDownloadPage).Click(ClickMethod::ButtonClick));
    ASSERT_TRUE(WaitUntil([&] { return BarPosition(*wizard) > 0; }, 20s)) << Narrow(DescribeWindows(setup));
    ASSERT_TRUE(WaitUntil([&] { return wizard->Enabled(kBack); }, 5s));
    ASSERT_TRUE(wizard->Press(kBack));

    wizard = WaitForPage(setup, kListPage);
    ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
    EXPECT_EQ(ListViewText(wizard->Control(kListPage), 0, 2), L"Download");
    ASSERT_TRUE(wizard->Press(kNext));
    wizard = WaitForPage(setup, kDownloadPage);
    ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
    // Each visit offers to go on by itself again.
    EXPECT_TRUE(wizard->Control(kDownloadPage).IsChecked());
    ASSERT_TRUE(wizard->Control(kDownloadPage).Click(ClickMethod::ButtonClick));
    ASSERT_TRUE(WaitUntil([&] { return wizard->Enabled(kNext); }, 30s)) << Narrow(DescribeWindows(setup));
    EXPECT_EQ(ListViewText(wizard->Control(kDownloads), 0, 2), L"Finished");
    // The download went on from its partial file.
    EXPECT_EQ(ReadAll(work_ / L"Slow" / L"300000"), ServedContent(kSize));

    ASSERT_TRUE(wizard->Press(IDCANCEL));
    std::optional<DWORD> code = setup.WaitForExit(30s);
    ASSERT_TRUE(code) << Narrow(DescribeWindows(setup));
    EXPECT_EQ(*code, kStopped);
}

TEST_F(WizardDownloads, BackDuringTheLastItemOfARoundAgainAndAgainLeavesTheRoundToTheNextVisit)
{
    constexpr int kSize = 200000;
    ChildProcess setup = Start({{L"Small", L"/data/2000", 2000, L""},
                                {L"Last", L"/slow/200000", kSize, Md5Of(ServedContent(kSize))}});
    std::optional<Wizard> wizard = WaitForPage(setup, kListPage);
    ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
    for (int visit = 0; visit < 4; ++visit) {
        SCOPED_TRACE(visit);
        ASSERT_TRUE(wizard->Press(kNext));
        wizard = WaitForPage(setup, kDownloadPage);
        ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
        const Window list = wizard->Control(kDownloads);
        // The last row is the last item of the round, whether the first is
        // still to download or not.
        ASSERT_TRUE(WaitUntil(
            [&] {
                const int last = ListViewCount(list) - 1;
                return last >= 0 && ListViewText(list, last, 0) == servers_.Http(L"/slow/200000") &&
                       ListViewText(list, last, 2) != L"Pending" && wizard->Enabled(kBack);
            },
            30s))
            << Narrow(DescribeWindows(setup));
        ASSERT_TRUE(wizard->Press(kBack));
        wizard = WaitForPage(setup, kListPage);
        ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
        // Nothing of the left round goes on here: no message, no next page.
        std::optional<MessageBoxWindow> box = WaitForMessageBox(setup, 1s);
        EXPECT_FALSE(box) << Narrow(box->text);
        wizard = WaitForPage(setup, kListPage);
        ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
    }
    ASSERT_TRUE(wizard->Press(kNext));
    wizard = WaitForPage(setup, kDownloadPage);
    ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
    ASSERT_TRUE(wizard->Control(kDownloadPage).Click(ClickMethod::ButtonClick));
    ASSERT_TRUE(WaitUntil([&] { return wizard->Enabled(kNext); }, 60s)) << Narrow(DescribeWindows(setup));
    const Window list = wizard->Control(kDownloads);
    EXPECT_EQ(ListViewText(list, ListViewCount(list) - 1, 2), L"Finished");
    EXPECT_EQ(ReadAll(work_ / L"Small" / L"2000"), ServedContent(2000));
    EXPECT_EQ(ReadAll(work_ / L"Last" / L"200000"), ServedContent(kSize));

    ASSERT_TRUE(wizard->Press(IDCANCEL));
    std::optional<DWORD> code = setup.WaitForExit(30s);
    ASSERT_TRUE(code) << Narrow(DescribeWindows(setup));
    EXPECT_EQ(*code, kStopped);
}

TEST_F(WizardDownloads, AFailedDownloadIsReportedOnceAtTheEndOfTheRoundAndLeavesNextDisabled)
{
    ChildProcess setup = Start({{L"Short", L"/data/3000", 4000, L""},
                                {L"Corrupt", L"/data/1500", 1500, L"0123456789abcdef0123456789abcdef"},
                                {L"Good", L"/data/2000", 2000, Md5Of(ServedContent(2000))}});
    std::optional<Wizard> wizard = WaitForPage(setup, kListPage);
    ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
    ASSERT_TRUE(wizard->Press(kNext));
    wizard = WaitForPage(setup, kDownloadPage);
    ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));

    std::optional<MessageBoxWindow> box = WaitForMessageBox(setup, 30s);
    ASSERT_TRUE(box) << Narrow(DescribeWindows(setup));
    EXPECT_EQ(box->text, L"Some prerequisites could not be downloaded. You can try again or remove them from the "
                         L"prerequisites list.");
    const Window list = wizard->Control(kDownloads);
    EXPECT_EQ(ListViewText(list, 0, 2), L"Wrong size");
    EXPECT_EQ(ListViewText(list, 1, 2), L"Corrupt file (wrong MD5 signature). File removed.");
    EXPECT_EQ(ListViewText(list, 2, 2), L"Finished");
    EXPECT_FALSE(fs::exists(work_ / L"Corrupt"));
    ASSERT_TRUE(box->Press(IDOK));
    ASSERT_TRUE(WaitUntil([&] { return !box->window.Exists(); }, 5s));
    std::optional<MessageBoxWindow> second = WaitForMessageBox(setup, 1s);
    EXPECT_FALSE(second) << Narrow(second->text);
    EXPECT_FALSE(wizard->Enabled(kNext));
    EXPECT_TRUE(wizard->Enabled(kBack));

    // The list shows what is still to be downloaded, and what is now to install.
    ASSERT_TRUE(wizard->Press(kBack));
    wizard = WaitForPage(setup, kListPage);
    ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
    const Window prerequisites = wizard->Control(kListPage);
    EXPECT_EQ(ListViewText(prerequisites, 0, 2), L"Download");
    EXPECT_EQ(ListViewText(prerequisites, 1, 2), L"Download");
    EXPECT_EQ(ListViewText(prerequisites, 2, 2), L"Install");
    ASSERT_TRUE(wizard->Press(IDCANCEL));
    std::optional<DWORD> code = setup.WaitForExit(30s);
    ASSERT_TRUE(code) << Narrow(DescribeWindows(setup));
    EXPECT_EQ(*code, kStopped);
}

}  // namespace
