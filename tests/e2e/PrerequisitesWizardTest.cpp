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
#include "tests/harness/DialogIdle.h"
#include "tests/harness/Keys.h"
#include "tests/harness/ListView.h"
#include "tests/harness/Wait.h"
#include "tests/harness/Window.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Back, Next and Finish belong to the sheet, as IDCANCEL does, so they are looked for there
// through Enabled and Press, never through Control.
constexpr int kBack = 12323;
constexpr int kNext = 12324;
constexpr int kFinish = 12325;
// Sent to the sheet by WaitForPage, which reads the answer as the window handle of the page now
// shown, 0 standing for none.
constexpr UINT kGetCurrentPage = WM_USER + 118;

// A control that only the page of its kind has.
enum PageMark : int {
    // The marks serve as control ids too: the welcome and licence marks are the controls that hold
    // the page's text, the list and install marks are the list views that show the prerequisites.
    kWelcomePage = 1020,
    kLicensePage = 1047,
    kListPage = 1002,
    kInstallPage = 1024,
    // This mark is also the check box that lets the wizard go on by itself once the downloads are
    // done. Tests that look at the finished page clear it first.
    kDownloadPage = 1026,
};
constexpr int kAccept = 1045;
constexpr int kDecline = 1046;
constexpr int kBrowse = 1004;
constexpr int kNextStepText = 1019;
constexpr int kInstallText = 1012;
// A check box of the install page: checked while the installers run, disabled once one of them has
// failed.
constexpr int kAutoFinish = 1025;
// The list of downloads: column 0 holds the address, column 1 the size, column 2 the state.
constexpr int kDownloads = 1007;
constexpr int kItemBar = 1008;
// One button for both directions: its text is Pause while the download runs and Resume while it is
// paused.
constexpr int kPause = 1011;
// The same number as kInstallText. The two are on different pages, so which control is meant
// depends on the page the Wizard holds.
constexpr int kItemText = 1012;
constexpr int kOverallText = 1013;
constexpr int kPageTitle = 1052;
constexpr int kPageSubtitle = 1053;

// A snapshot taken by WaitForPage. The sheet stays the same from page to page, but the page is the
// one shown at that moment, so after Next or Back a new Wizard must be fetched before Control is
// used again.
struct Wizard {
    Window sheet;
    Window page;

    // One look at the present state, without a wait. The button must exist, so this is for a sheet
    // that is still open.
    bool Enabled(int button) const { return sheet.Child(button)->IsEnabled(); }
    // The page sets its buttons as it becomes current: the state is waited for.
    bool ShowsEnabled(int button, bool enabled) const
    {
        // The result says whether the wanted state was seen, not whether the button is enabled:
        // ShowsEnabled(kBack, false) is true for a disabled Back.
        return WaitUntil([&] { return Enabled(button) == enabled; });
    }
    // ClickWhenIdle waits for the dialog first, because a click made while an earlier click is
    // still being handled is dropped. Check boxes and radio buttons of a page are clicked with
    // ClickMethod::ButtonClick instead.
    bool Press(int button) const { return ClickWhenIdle(*sheet.Child(button)); }
    Window Control(int id) const { return *page.Child(id); }
};

bool WaitForListText(const Window& list, int row, int column, const std::wstring& text)
{
    // Rows and columns count from 0 and the whole text must match. The rows are filled and changed
    // after the page shows, so one look would race with the setup.
    return WaitUntil([&] { return ListViewText(list, row, column) == text; });
}

bool WaitForTextStart(const Window& control, const std::wstring& start)
{
    // For texts whose end differs from run to run, such as a path, an amount or a countdown.
    return WaitUntil([&] { return control.Text().starts_with(start); });
}

// The wizard once it shows the page of the mark.
std::optional<Wizard> WaitForPage(const ChildProcess& setup, PageMark mark)
{
    // Stays empty when the time runs out or the setup ends first; the callers then print the
    // windows that are up.
    std::optional<Wizard> found;
    WaitUntil(
        [&] {
            // Message boxes share the dialog class #32770, so a window of that class counts as the
            // wizard only when it has a Next button.
            for (const Window& window : TopLevelWindows(setup.Id(), {.className = L"#32770"})) {
                if (!window.Child(kNext))
                    continue;
                // Set to 0 beforehand: a sheet that gives no answer within 5 seconds then counts
                // as having no page, and the next round of the wait asks again.
                DWORD_PTR page = 0;
                ::SendMessageTimeoutW(window.Handle(), kGetCurrentPage, 0, 0, SMTO_ABORTIFHUNG, 5000, &page);
                Window current(reinterpret_cast<HWND>(page));
                // The page left behind stays current until the sheet has switched. Asking for the
                // mark keeps the wait going until the new page is there, so a call right after
                // Press(kNext) does not return the old one.
                if (page && current.Child(mark))
                    found = Wizard{window, current};
            }
            // A setup that has exited can show no page any more, so the wait ends early instead of
            // using up its time.
            return found.has_value() || setup.HasExited();
        });
    return found;
}

// Two prerequisites stored in the setup, the first mandatory. While hold.txt lies in the work
// folder the first installer keeps running, which lets a test look at the install page or act on
// it at a known moment.
class PrerequisitesWizard : public StoredPrerequisitesTest {
protected:
    // From the welcome page on to the list page.
    static std::optional<Wizard> PassWelcome(const ChildProcess& setup)
    {
        // Empty when either page does not come or Next cannot be pressed, so a caller has one
        // result to assert on.
        std::optional<Wizard> wizard = WaitForPage(setup, kWelcomePage);
        if (!wizard || !wizard->Press(kNext))
            return std::nullopt;
        return WaitForPage(setup, kListPage);
    }
};

// Goes the whole way through the wizard twice, once for each answer to the restart question. Both
// runs install the same and end with the same exit code; they differ in the restart asked for and
// in the Run value left behind.
TEST_F(PrerequisitesWizard, WelcomeListAndInstallPagesRunTheStoredInstallersAndAskBeforeTheRestart)
{
    const struct {
        // The button pressed in the box, then what must follow from it: the whole content of the
        // restart log, and whether the Run value outlives the setup.
        int answer;
        const char* reboots;
        bool runValueStays;
    } cases[] = {{IDYES, "reboot\n", true}, {IDNO, "", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer == IDYES ? "Yes" : "No");
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kInstalledKey);
        Place(L"stored");
        // The installers add their lines to this log, so the lines of the first round would
        // otherwise be counted in the second.
        fs::remove(work_ / L"installs.log");
        fs::remove(work_ / L"reboots.txt");
        // Written before the start, and closed at the end of the statement, so the first installer
        // finds it however soon it runs.
        std::ofstream(work_ / L"hold.txt") << "hold";
        ChildProcess setup = Start(L"");

        std::optional<Wizard> wizard = WaitForPage(setup, kWelcomePage);
        ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
        // The title is set after the window appears, hence the wait. Its beginning is left open
        // here; the test of the named setup compares a whole title.
        EXPECT_TRUE(WaitUntil([&] { return wizard->sheet.Text().ends_with(L" Setup"); })) << Narrow(wizard->sheet.Text());
        EXPECT_TRUE(wizard->ShowsEnabled(kBack, false));
        EXPECT_TRUE(wizard->ShowsEnabled(kNext, true));
        // The first prerequisite is mandatory and missing.
        EXPECT_TRUE(wizard->ShowsEnabled(kFinish, false));
        ASSERT_TRUE(wizard->Press(kNext));

        wizard = WaitForPage(setup, kListPage);
        ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
        const Window list = wizard->Control(kListPage);
        // The columns are the name, what is required and found, and the action. The action is
        // Install because the files are stored; one still to be fetched would show Download.
        const std::vector<std::vector<std::wstring>> rows{
            {L"First Tool", L"Required: any. Found: nothing.", L"Install"},
            {L"Second Tool", L"Required: any. Found: nothing.", L"Install"}};
        // The result of this wait is dropped on purpose: the comparison below then fails with the
        // rows that were really there.
        WaitUntil([&] { return ListViewRows(list, 3) == rows; });
        EXPECT_EQ(ListViewRows(list, 3), rows);
        EXPECT_TRUE(WaitUntil([&] { return ListViewChecked(list, 0) && ListViewChecked(list, 1); }));
        EXPECT_TRUE(WaitForText(wizard->Control(kNextStepText), L"Press the Next button to install the prerequisites."))
            << Narrow(wizard->Control(kNextStepText).Text());
        // Browse is for prerequisites that must be downloaded; with stored ones it stays disabled.
        EXPECT_FALSE(wizard->Control(kBrowse).IsEnabled());
        EXPECT_TRUE(wizard->ShowsEnabled(kBack, true));
        ASSERT_TRUE(wizard->Press(kNext));

        wizard = WaitForPage(setup, kInstallPage);
        ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
        const Window installs = wizard->Control(kInstallPage);
        // The hold keeps the first row in this state, so the checks down to the removal of
        // hold.txt cannot be overtaken by the end of the installer.
        ASSERT_TRUE(WaitForListText(installs, 0, 1, L"Installing...")) << Narrow(DescribeWindows(setup));
        EXPECT_TRUE(WaitForTextStart(wizard->Control(kInstallText), L"Installing First Tool from: "))
            << Narrow(wizard->Control(kInstallText).Text());
        // The installers run one after the other: the second waits while the first is held.
        EXPECT_TRUE(WaitForListText(installs, 1, 1, L"Pending")) << Narrow(ListViewText(installs, 1, 1));
        EXPECT_TRUE(wizard->ShowsEnabled(kBack, false));
        EXPECT_TRUE(wizard->ShowsEnabled(kNext, false));
        EXPECT_TRUE(wizard->ShowsEnabled(kFinish, false));
        EXPECT_TRUE(WaitUntil([&] { return wizard->Control(kAutoFinish).IsChecked(); }));
        // The Run value is there already while the installers run, before the restart question.
        // The answer decides whether it stays.
        EXPECT_TRUE(RunValueExists());
        // Lets the first installer end; the second then runs without a hold.
        fs::remove(work_ / L"hold.txt");

        std::optional<MessageBoxWindow> box = WaitForMessageBox(setup);
        ASSERT_TRUE(box) << Narrow(DescribeWindows(setup)) << Installs();
        // A message box disables its owner. Owned by the sheet, it keeps the wizard from being
        // used until the question is answered.
        EXPECT_EQ(::GetWindow(box->window.Handle(), GW_OWNER), wizard->sheet.Handle());
        EXPECT_EQ(box->text, kRebootQuestion);
        // The second has run and asks for the restart.
        EXPECT_TRUE(WaitForListText(installs, 0, 1, L"Installed")) << Narrow(ListViewText(installs, 0, 1));
        EXPECT_TRUE(WaitForListText(installs, 1, 1, L"Installed")) << Narrow(ListViewText(installs, 1, 1));
        ASSERT_TRUE(box->Press(c.answer));

        // Both ways the wizard closes by itself: after Yes because both are
        // installed and the page finishes on its own, after No at once.
        std::optional<DWORD> code = setup.WaitForExit(kStateTimeout);
        ASSERT_TRUE(code) << Narrow(DescribeWindows(setup));
        EXPECT_EQ(*code, kStopped);
        // Each installer has run once, in the order of the list: a second run or a swapped order
        // would change the log.
        EXPECT_EQ(Installs(), FirstLine() + SecondLine());
        EXPECT_EQ(Reboots(), c.reboots);
        EXPECT_EQ(RunValueExists(), c.runValueStays);
        // After Yes the value is still in the registry. Left there, it would satisfy the check for
        // it in the No round even if the setup wrote none, and it would outlast the test.
        RemoveRunValue();
    }
}

// Cancel is pressed on the welcome, the list and the install page in turn. Every time the setup
// must stop without a restart, a Run value or the product, and at most the installer already
// running may finish.
TEST_F(PrerequisitesWizard, CancelOnAnyPageEndsTheStepAndNoFurtherInstallerStarts)
{
    const struct {
        const char* name;
        // How often Next is pressed before Cancel: 0 cancels on the welcome page, 2 passes the
        // welcome and list pages and cancels on the install page.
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
        // Runs once more than Next is pressed, as the page to cancel on must be reached too. For
        // the list, pagesToPass 1: i = 0 waits for the welcome page and presses Next, i = 1 waits
        // for the list page and leaves it open.
        for (int i = 0; i <= c.pagesToPass; ++i) {
            wizard = WaitForPage(setup, pages[i]);
            ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
            if (i < c.pagesToPass) {
                ASSERT_TRUE(wizard->Press(kNext));
            }
        }
        // Cancel must come while the first installer runs; pressed earlier, it could stop even
        // that one, and its log line could not be expected below.
        if (c.pagesToPass == 2) {
            ASSERT_TRUE(WaitForListText(wizard->Control(kInstallPage), 0, 1, L"Installing..."));
        }
        ASSERT_TRUE(wizard->Press(IDCANCEL));
        // In the install case hold.txt is still there, so this shows that the window closes at
        // once and does not stay up until the installer ends.
        EXPECT_TRUE(WaitUntil([&] { return !wizard->sheet.Exists(); }));
        // The installer that runs is waited for; the next one never starts.
        fs::remove(work_ / L"hold.txt");

        std::optional<DWORD> code = setup.WaitForExit(kStateTimeout);
        ASSERT_TRUE(code) << Narrow(DescribeWindows(setup));
        EXPECT_EQ(*code, kStopped);
        // Only a cancel on the install page comes after an installer has started, and then the log
        // holds the line of the first alone.
        EXPECT_EQ(Installs(), c.pagesToPass == 2 ? FirstLine() : "");
        EXPECT_EQ(Reboots(), "");
        EXPECT_FALSE(RunValueExists());
        EXPECT_FALSE(IsInstallFixtureInstalled());
    }
}

// The session's end is announced while the first installer is held. That installer may finish, the
// second must not start, and the resume entry must stay, unlike after a plain Cancel.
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
    ASSERT_TRUE(WaitForListText(wizard->Control(kInstallPage), 0, 1, L"Installing..."));
    // Windows tells the top-level window only.
    ::SendMessageW(wizard->sheet.Handle(), WM_ENDSESSION, TRUE, 0);
    // SendMessageW returns after the sheet has handled the message, so the installer ends after
    // the setup has learned of the session's end, not before.
    fs::remove(work_ / L"hold.txt");

    // The first installer's end finishes the page: the second never starts.
    ASSERT_TRUE(wizard->ShowsEnabled(kBack, true)) << Narrow(DescribeWindows(setup));
    // Back has just become enabled, so the round is over: Pending now means never started, not
    // merely not started yet.
    EXPECT_TRUE(WaitForListText(wizard->Control(kInstallPage), 1, 1, L"Pending"))
        << Narrow(ListViewText(wizard->Control(kInstallPage), 1, 1));
    // The page stays open after a stopped round, so the test has to close the wizard itself.
    ASSERT_TRUE(wizard->Press(IDCANCEL));
    ExpectStoppedAfterTheFirstInstallWithTheResumeEntry(setup);
}

// Drives the list by its context menu's commands without opening the menu: Skip is refused with a
// message on the mandatory row, and accepted and taken back on the other.
TEST_F(PrerequisitesWizard, AMandatoryPrerequisiteCannotBeSkippedAndTheOtherComesBackWithInstall)
{
    constexpr int kInstallEntry = 32778;
    constexpr int kSkipEntry = 32779;
    Place(L"stored");
    ChildProcess setup = Start(L"");
    std::optional<Wizard> wizard = PassWelcome(setup);
    ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
    const Window list = wizard->Control(kListPage);
    ASSERT_TRUE(WaitUntil([&] { return ListViewCount(list) == 2; }));
    // The context menu's entries act on the selected row.
    const auto choose = [&](int item, int entry) {
        // A failed selection leaves only this lambda, so no command goes to the wrong row. The
        // command is posted, not sent: Skip on a mandatory row opens a box, and a sent message
        // would not return until that box was closed.
        ASSERT_TRUE(SelectListViewItem(list, item));
        ::PostMessageW(wizard->page.Handle(), WM_COMMAND, entry, 0);
    };

    choose(0, kSkipEntry);
    std::optional<MessageBoxWindow> box = WaitForMessageBox(setup);
    ASSERT_TRUE(box) << Narrow(DescribeWindows(setup));
    EXPECT_EQ(box->text, L"This prerequisite is mandatory. It must be installed and can not be unchecked.");
    EXPECT_EQ(::GetWindow(box->window.Handle(), GW_OWNER), wizard->sheet.Handle());
    ASSERT_TRUE(box->Press(IDOK));
    // The next command has to wait for the box to be gone, as the sheet is disabled while it is
    // up.
    ASSERT_TRUE(WaitUntil([&] { return !box->window.Exists(); }));
    // The refusal must leave the row as it was, still checked.
    EXPECT_TRUE(ListViewChecked(list, 0));

    choose(1, kSkipEntry);
    // The action column and the check mark are two views of one choice and must change together.
    EXPECT_TRUE(WaitForListText(list, 1, 2, L"Skip"));
    EXPECT_TRUE(WaitUntil([&] { return !ListViewChecked(list, 1); }));
    // The first is still to be installed.
    EXPECT_TRUE(WaitForText(wizard->Control(kNextStepText), L"Press the Next button to install the prerequisites."))
        << Narrow(wizard->Control(kNextStepText).Text());
    // The mandatory prerequisite is still missing, so skipping the other does not open the way to
    // the product.
    EXPECT_TRUE(wizard->ShowsEnabled(kFinish, false));
    choose(1, kInstallEntry);
    EXPECT_TRUE(WaitForListText(list, 1, 2, L"Install"));
    EXPECT_TRUE(WaitUntil([&] { return ListViewChecked(list, 1); }));

    ASSERT_TRUE(wizard->Press(IDCANCEL));
    std::optional<DWORD> code = setup.WaitForExit(kStateTimeout);
    ASSERT_TRUE(code) << Narrow(DescribeWindows(setup));
    EXPECT_EQ(*code, kStopped);
    EXPECT_EQ(Installs(), "");
}

// A setup whose one prerequisite lies beside it, with the options of the test.
class WizardOptions : public ServedSetupTest {
protected:
    // The base class is given the files the test needs in its work folder: the setup and the
    // product it installs after the wizard.
    WizardOptions() : ServedSetupTest(L"prerequisites-wizard-test", {L"setup.exe", L"product.msi"}) {}

    // The installation that follows the wizard runs without its UI.
    ChildProcess Start(const std::wstring& options, const std::wstring& setupFile = L"tool.exe")
    {
        // A test may start the setup several times in the same folder. Without overwrite_existing
        // the second copy would throw.
        fs::copy_file(fs::path(ExecutableFolder()) / L"prereq_installer_fixture.exe", work_ / L"tool.exe",
                      fs::copy_options::overwrite_existing);
        // The search looks for a file that does not exist, so the prerequisite is always missing.
        // It has no Options=m and is therefore not mandatory, which leaves Finish enabled; VerMin1
        // gives the "1.0 or higher" shown in the list.
        WriteIni(work_ / L"setup.ini",
                 L"[GeneralOptions]\nProductName=Wizard fixture\nOptions=" + options + L"\n"
                 L"[PREREQUISITES]\nApp1=Tool\n"
                 L"[Tool]\nSetupFile=" + setupFile + L"\nCommandLine=/log \"" + (work_ / L"tool.log").wstring() + L"\"\n"
                 L"SearchType1=0\nSearchString1=" + (work_ / L"absent.dll").wstring() + L"\n"
                 L"VerMin1=1.0\n");
        return ChildProcess((work_ / L"setup.exe").wstring(), {.arguments = L"/qn"});
    }
};

// Starts the setup with each set of options, walks its pages in order with Next and cancels on the
// list page, the last one in every case.
TEST_F(WizardOptions, TheWelcomeAndLicencePagesShowByTheOptionsAndTheLicenceMustBeAccepted)
{
    const struct {
        const wchar_t* options;
        // The pages expected, in order. The h drops the welcome page and the e adds the licence
        // before the list; together they leave the licence and the list.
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
            EXPECT_TRUE(wizard->ShowsEnabled(kBack, i > 0));
            if (c.pages[i] == kLicensePage) {
                // The licence starts out declined, which is why both ways forward, Next and
                // Finish, are closed until Accept is chosen.
                EXPECT_TRUE(WaitUntil([&] { return wizard->Control(kDecline).IsChecked(); }));
                EXPECT_TRUE(wizard->ShowsEnabled(kNext, false));
                EXPECT_TRUE(wizard->ShowsEnabled(kFinish, false));
                ASSERT_TRUE(ClickWhenIdle(wizard->Control(kAccept), ClickMethod::ButtonClick));
                EXPECT_TRUE(wizard->ShowsEnabled(kNext, true));
                // Nothing mandatory is missing.
                EXPECT_TRUE(wizard->ShowsEnabled(kFinish, true));
            }
            // The list page ends the walk: Next would start the prerequisite's installer here, so
            // Cancel is pressed instead.
            if (c.pages[i] == kListPage) {
                EXPECT_TRUE(wizard->ShowsEnabled(kNext, true));
                EXPECT_TRUE(WaitForListText(wizard->Control(kListPage), 0, 1, L"Required: 1.0 or higher. Found: nothing."))
                    << Narrow(ListViewText(wizard->Control(kListPage), 0, 1));
                ASSERT_TRUE(wizard->Press(IDCANCEL));
            } else {
                ASSERT_TRUE(wizard->Press(kNext));
            }
        }
        std::optional<DWORD> code = setup.WaitForExit(kStateTimeout);
        ASSERT_TRUE(code) << Narrow(DescribeWindows(setup));
        EXPECT_EQ(*code, kStopped);
    }
}

// Unchecking the only prerequisite leaves nothing for Next to do. Finish must then go straight to
// the product, which is really installed.
TEST_F(WizardOptions, WithNothingCheckedOnlyFinishIsLeftAndItSkipsThePrerequisites)
{
    ChildProcess setup = Start(L"he");
    std::optional<Wizard> wizard = WaitForPage(setup, kLicensePage);
    ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
    ASSERT_TRUE(ClickWhenIdle(wizard->Control(kAccept), ClickMethod::ButtonClick));
    ASSERT_TRUE(wizard->ShowsEnabled(kNext, true));
    ASSERT_TRUE(wizard->Press(kNext));

    wizard = WaitForPage(setup, kListPage);
    ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
    const Window list = wizard->Control(kListPage);
    EXPECT_TRUE(wizard->ShowsEnabled(kBack, true));
    // The rows come after the page shows; there must be one before it can be unchecked.
    ASSERT_TRUE(WaitUntil([&] { return ListViewCount(list) == 1; }));
    ASSERT_TRUE(SetListViewChecked(list, 0, false));
    EXPECT_TRUE(WaitForListText(list, 0, 2, L"Skip"));
    EXPECT_TRUE(WaitUntil([&] { return !ListViewChecked(list, 0); }));
    EXPECT_TRUE(
        WaitForText(wizard->Control(kNextStepText), L"Press the Finish button to install the main application."))
        << Narrow(wizard->Control(kNextStepText).Text());
    EXPECT_TRUE(wizard->ShowsEnabled(kNext, false));
    EXPECT_TRUE(wizard->ShowsEnabled(kFinish, true));
    ASSERT_TRUE(wizard->Press(kFinish));

    // The product's installation follows within this wait, so it gets more time than a plain
    // cancel.
    std::optional<DWORD> code = setup.WaitForExit(120s);
    ASSERT_TRUE(code) << Narrow(DescribeWindows(setup));
    EXPECT_EQ(*code, 0u);
    // The installer is told to write this file, so its absence shows that the skipped prerequisite
    // did not run.
    EXPECT_FALSE(fs::exists(work_ / L"tool.log"));
    EXPECT_TRUE(IsInstallFixtureInstalled());
}

// An installer whose file is absent fails at its start. The error must be shown on the install
// page, and Back must lead to a list from which the same try can be made again.
TEST_F(WizardOptions, AnInstallerThatCannotStartIsShownAndBackLeadsToTheListForAnotherTry)
{
    // Start still copies tool.exe, but the options name missing.exe, which is not in the folder.
    ChildProcess setup = Start(L"h", L"missing.exe");
    // The second visit shows that a failed try leaves nothing behind that blocks or changes the
    // next one.
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        std::optional<Wizard> wizard = WaitForPage(setup, kListPage);
        ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
        ASSERT_TRUE(wizard->Press(kNext));
        wizard = WaitForPage(setup, kInstallPage);
        ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
        ASSERT_TRUE(wizard->ShowsEnabled(kBack, true)) << Narrow(DescribeWindows(setup));
        // What follows the prefix is left open, so the test does not depend on the wording of the
        // reason.
        EXPECT_TRUE(WaitUntil([&] { return ListViewText(wizard->Control(kInstallPage), 0, 1).starts_with(L"Error: "); }))
            << Narrow(ListViewText(wizard->Control(kInstallPage), 0, 1));
        EXPECT_TRUE(WaitForText(wizard->Control(kInstallText),
                                L"Some prerequisites could not be installed. Press Back to return to the prerequisites "
                                L"list."))
            << Narrow(wizard->Control(kInstallText).Text());
        EXPECT_TRUE(wizard->ShowsEnabled(kFinish, false));
        EXPECT_TRUE(wizard->ShowsEnabled(kNext, false));
        // With a failed prerequisite there is nothing to finish by itself, so the choice is taken
        // away.
        EXPECT_FALSE(wizard->Control(kAutoFinish).IsEnabled());
        ASSERT_TRUE(wizard->Press(kBack));
    }
    std::optional<Wizard> wizard = WaitForPage(setup, kListPage);
    ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
    ASSERT_TRUE(wizard->Press(IDCANCEL));
    std::optional<DWORD> code = setup.WaitForExit(kStateTimeout);
    ASSERT_TRUE(code) << Narrow(DescribeWindows(setup));
    EXPECT_EQ(*code, kStopped);
}

// A setup whose prerequisites come from the local web server.
class WizardDownloads : public ServedSetupTest {
protected:
    WizardDownloads() : ServedSetupTest(L"prerequisites-wizard-download-test", {L"setup.exe", L"product.msi"}) {}

    // One prerequisite to download. An exactSize of 0 gives no size, which the page shows as
    // Unknown unless it learns one; an empty md5 gives no digest to check.
    struct Served {
        const wchar_t* name;
        // Either a path on the test server or a whole address beginning with http, which Start
        // then uses unchanged.
        std::wstring path;
        int exactSize;
        std::wstring md5;
    };

    // Without the welcome page, and with the installation after it quiet.
    ChildProcess Start(const std::vector<Served>& prerequisites)
    {
        // The list and the sections are gathered apart because all App lines must stand together
        // under [PREREQUISITES]; the section of each prerequisite follows after them.
        std::wstring list = L"[PREREQUISITES]\n";
        std::wstring sections;
        for (std::size_t i = 0; i < prerequisites.size(); ++i) {
            const Served& p = prerequisites[i];
            // App numbers start at 1, the index at 0: the first prerequisite becomes App1.
            list += L"App" + std::to_wstring(i + 1) + L"=" + p.name + L"\n";
            const std::wstring url = p.path.starts_with(L"http") ? p.path : servers_.Http(p.path);
            // The name is used for the section and for the download folder too. For Slow from
            // /slow/300000 the section is [Slow] and the file lands in Slow\300000 below the work
            // folder.
            sections += std::wstring(L"[") + p.name + L"]\nUrl=" + url + L"\nExactSize=" +
                        std::to_wstring(p.exactSize) + L"\nMD5=" + p.md5 + L"\nFolder=" + p.name + L"\n"
                        L"SearchType1=0\nSearchString1=" + (work_ / L"absent.dll").wstring() + L"\n";
        }
        WriteIni(work_ / L"setup.ini",
                 L"[GeneralOptions]\nProductName=Wizard fixture\nOptions=h\n" + list + sections);
        return ChildProcess((work_ / L"setup.exe").wstring(), {.arguments = L"/qn"});
    }

    static LRESULT BarPosition(const Wizard& wizard)
    {
        // Stays 0 when the bar does not answer within 5 seconds, so a waiting test takes that as
        // no progress yet.
        DWORD_PTR position = 0;
        ::SendMessageTimeoutW(wizard.Control(kItemBar).Handle(), PBM_GETPOS, 0, 0, SMTO_ABORTIFHUNG, 5000, &position);
        return static_cast<LRESULT>(position);
    }

    // A paused download still takes in the piece already on its way; the
    // bar is taken as still once it has not moved for a second, which a
    // running download (a piece every 20 ms) never shows.
    static bool WaitForStillBar(const Wizard& wizard, LRESULT& position)
    {
        // The moment of the last movement seen. The caller's position is overwritten at once and
        // holds the resting place when the wait succeeds.
        auto since = std::chrono::steady_clock::now();
        position = BarPosition(wizard);
        return WaitUntil([&] {
            const LRESULT now = BarPosition(wizard);
            // Every movement starts the second anew: a bar that last moves 0.4 seconds into the
            // wait is taken as still at about 1.4 seconds.
            if (now != position) {
                position = now;
                since = std::chrono::steady_clock::now();
            }
            return std::chrono::steady_clock::now() - since >= 1s;
        });
    }
};

// Follows one slow download from the list page through a pause and a resume to its end, then
// compares the file with what the server sent.
TEST_F(WizardDownloads, TheDownloadPageShowsTheProgressAndPausesAndResumes)
{
    constexpr int kSize = 300000;
    ChildProcess setup = Start({{L"Slow", L"/slow/300000", kSize, Md5Of(ServedContent(kSize))}});
    std::optional<Wizard> wizard = WaitForPage(setup, kListPage);
    ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
    EXPECT_TRUE(WaitForListText(wizard->Control(kListPage), 0, 2, L"Download"));
    EXPECT_TRUE(WaitForText(wizard->Control(kNextStepText), L"Press the Next button to download the prerequisites."))
        << Narrow(wizard->Control(kNextStepText).Text());
    EXPECT_TRUE(wizard->Control(kBrowse).IsEnabled());
    ASSERT_TRUE(wizard->Press(kNext));

    wizard = WaitForPage(setup, kDownloadPage);
    ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
    const Window list = wizard->Control(kDownloads);
    EXPECT_TRUE(WaitForListText(list, 0, 0, servers_.Http(L"/slow/300000"))) << Narrow(ListViewText(list, 0, 0));
    // 300000 bytes are 292.97 KB of 1024 bytes; the page drops the fraction.
    EXPECT_TRUE(WaitForListText(list, 0, 1, L"292 KB")) << Narrow(ListViewText(list, 0, 1));
    // Nothing to open by hand: the install would follow by itself.
    EXPECT_TRUE(WaitUntil([&] { return wizard->Control(kDownloadPage).IsChecked(); }));
    // Clears the check box. Left checked, it would let the wizard leave this page when the
    // download ends, and the finished state could not be looked at.
    ASSERT_TRUE(ClickWhenIdle(wizard->Control(kDownloadPage), ClickMethod::ButtonClick));
    // The pause is worth testing only once data has come, so the bar must have moved first.
    ASSERT_TRUE(WaitUntil([&] { return BarPosition(*wizard) > 0; })) << Narrow(DescribeWindows(setup));
    EXPECT_TRUE(WaitForTextStart(wizard->Control(kItemText), L"Downloading: Slow "))
        << Narrow(wizard->Control(kItemText).Text());
    EXPECT_FALSE(wizard->Enabled(kNext));

    ASSERT_TRUE(ClickWhenIdle(wizard->Control(kPause)));
    EXPECT_TRUE(WaitForText(wizard->Control(kPause), L"Resume"));
    EXPECT_TRUE(WaitForText(wizard->Control(kItemText), L"Paused")) << Narrow(wizard->Control(kItemText).Text());
    EXPECT_TRUE(WaitForListText(list, 0, 2, L"Paused")) << Narrow(ListViewText(list, 0, 2));
    LRESULT paused = 0;
    // The texts alone would not prove a pause; the bar must really stop.
    EXPECT_TRUE(WaitForStillBar(*wizard, paused)) << BarPosition(*wizard);
    EXPECT_LT(paused, kSize);

    ASSERT_TRUE(ClickWhenIdle(wizard->Control(kPause)));
    EXPECT_TRUE(WaitForText(wizard->Control(kPause), L"Pause"));
    // Next becomes enabled when the whole round has succeeded, so it is waited for before the
    // final texts and the file are checked.
    ASSERT_TRUE(wizard->ShowsEnabled(kNext, true)) << Narrow(DescribeWindows(setup));
    EXPECT_TRUE(WaitForListText(list, 0, 2, L"Finished")) << Narrow(ListViewText(list, 0, 2));
    EXPECT_TRUE(WaitForText(wizard->Control(kItemText), L"Download Finished"))
        << Narrow(wizard->Control(kItemText).Text());
    EXPECT_TRUE(WaitForText(wizard->Control(kOverallText), L"Progress: 100% (292 KB of 292 KB)"))
        << Narrow(wizard->Control(kOverallText).Text());
    EXPECT_TRUE(wizard->ShowsEnabled(kBack, true));
    EXPECT_TRUE(wizard->ShowsEnabled(kFinish, false));
    // A piece lost or written twice around the pause would show here as a difference in content.
    EXPECT_EQ(ReadAll(work_ / L"Slow" / L"300000"), ServedContent(kSize));

    ASSERT_TRUE(wizard->Press(IDCANCEL));
    std::optional<DWORD> code = setup.WaitForExit(kStateTimeout);
    ASSERT_TRUE(code) << Narrow(DescribeWindows(setup));
    EXPECT_EQ(*code, kStopped);
}

// Leaves the download page in the middle of a file and comes back. The list must still offer the
// download, and the second visit must complete the file.
TEST_F(WizardDownloads, BackDuringADownloadPausesItAndNextStartsTheRoundAgain)
{
    constexpr int kSize = 300000;
    ChildProcess setup = Start({{L"Slow", L"/slow/300000", kSize, Md5Of(ServedContent(kSize))}});
    std::optional<Wizard> wizard = WaitForPage(setup, kListPage);
    ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
    ASSERT_TRUE(wizard->Press(kNext));
    wizard = WaitForPage(setup, kDownloadPage);
    ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
    ASSERT_TRUE(ClickWhenIdle(wizard->Control(kDownloadPage), ClickMethod::ButtonClick));
    // Makes sure that Back interrupts a download that has already received something.
    ASSERT_TRUE(WaitUntil([&] { return BarPosition(*wizard) > 0; })) << Narrow(DescribeWindows(setup));
    ASSERT_TRUE(wizard->Press(kBack));

    wizard = WaitForPage(setup, kListPage);
    ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
    EXPECT_TRUE(WaitForListText(wizard->Control(kListPage), 0, 2, L"Download"));
    ASSERT_TRUE(wizard->Press(kNext));
    wizard = WaitForPage(setup, kDownloadPage);
    ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
    // Each visit offers to go on by itself again.
    EXPECT_TRUE(WaitUntil([&] { return wizard->Control(kDownloadPage).IsChecked(); }));
    // Cleared a second time because the choice made on the first visit is not kept.
    ASSERT_TRUE(ClickWhenIdle(wizard->Control(kDownloadPage), ClickMethod::ButtonClick));
    ASSERT_TRUE(wizard->ShowsEnabled(kNext, true)) << Narrow(DescribeWindows(setup));
    EXPECT_TRUE(WaitForListText(wizard->Control(kDownloads), 0, 2, L"Finished"));
    // The download went on from its partial file.
    EXPECT_EQ(ReadAll(work_ / L"Slow" / L"300000"), ServedContent(kSize));

    ASSERT_TRUE(wizard->Press(IDCANCEL));
    std::optional<DWORD> code = setup.WaitForExit(kStateTimeout);
    ASSERT_TRUE(code) << Narrow(DescribeWindows(setup));
    EXPECT_EQ(*code, kStopped);
}

// Presses Back four times while the last item of a round is under way, the moment at which the
// round's end and the change of page are closest together. A fifth visit then completes both
// files.
TEST_F(WizardDownloads, BackDuringTheLastItemOfARoundAgainAndAgainLeavesTheRoundToTheNextVisit)
{
    constexpr int kSize = 200000;
    // Small is soon done, so that the slow second item is the one interrupted. It has no digest;
    // its content is compared at the end instead.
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
                // The list may still be empty, which makes last -1, and the test against 0 keeps
                // that row from being read. With both items listed last is 1; once Small is done
                // and no longer listed it is 0.
                const int last = ListViewCount(list) - 1;
                // Pending would mean that the item has not begun; Back must also be enabled before
                // it can be pressed.
                return last >= 0 && ListViewText(list, last, 0) == servers_.Http(L"/slow/200000") &&
                       ListViewText(list, last, 2) != L"Pending" && wizard->Enabled(kBack);
            }))
            << Narrow(DescribeWindows(setup));
        ASSERT_TRUE(wizard->Press(kBack));
        wizard = WaitForPage(setup, kListPage);
        ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
        // Nothing of the left round goes on here: no message, no next page.
        std::optional<MessageBoxWindow> box = WaitForMessageBox(setup, 1s);
        // The text is read only when the check fails, that is, when there is a box.
        EXPECT_FALSE(box) << Narrow(box->text);
        // Looked for again after the second of waiting: the list page must still be the current
        // one.
        wizard = WaitForPage(setup, kListPage);
        ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
    }
    ASSERT_TRUE(wizard->Press(kNext));
    wizard = WaitForPage(setup, kDownloadPage);
    ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
    // The earlier visits ended before the check box could matter. This one runs to the end of the
    // round and must stay on the page.
    ASSERT_TRUE(ClickWhenIdle(wizard->Control(kDownloadPage), ClickMethod::ButtonClick));
    ASSERT_TRUE(wizard->ShowsEnabled(kNext, true)) << Narrow(DescribeWindows(setup));
    const Window list = wizard->Control(kDownloads);
    EXPECT_TRUE(WaitUntil([&] { return ListViewText(list, ListViewCount(list) - 1, 2) == L"Finished"; }))
        << Narrow(ListViewText(list, ListViewCount(list) - 1, 2));
    // Both files are whole in spite of the interrupted rounds.
    EXPECT_EQ(ReadAll(work_ / L"Small" / L"2000"), ServedContent(2000));
    EXPECT_EQ(ReadAll(work_ / L"Last" / L"200000"), ServedContent(kSize));

    ASSERT_TRUE(wizard->Press(IDCANCEL));
    std::optional<DWORD> code = setup.WaitForExit(kStateTimeout);
    ASSERT_TRUE(code) << Narrow(DescribeWindows(setup));
    EXPECT_EQ(*code, kStopped);
}

// Two failures of different kinds and one success in one round: the round must go on past the
// failures and report them together at its end.
TEST_F(WizardDownloads, AFailedDownloadIsReportedOnceAtTheEndOfTheRoundAndLeavesNextDisabled)
{
    // Short gets 3000 bytes where 4000 are expected, Corrupt has the right size but a digest that
    // does not match, and Good comes last to show that the failures do not stop the round.
    ChildProcess setup = Start({{L"Short", L"/data/3000", 4000, L""},
                                {L"Corrupt", L"/data/1500", 1500, L"0123456789abcdef0123456789abcdef"},
                                {L"Good", L"/data/2000", 2000, Md5Of(ServedContent(2000))}});
    std::optional<Wizard> wizard = WaitForPage(setup, kListPage);
    ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
    ASSERT_TRUE(wizard->Press(kNext));
    wizard = WaitForPage(setup, kDownloadPage);
    ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));

    std::optional<MessageBoxWindow> box = WaitForMessageBox(setup);
    ASSERT_TRUE(box) << Narrow(DescribeWindows(setup));
    // With each reason in full.
    EXPECT_EQ(box->text, L"Some prerequisites could not be downloaded. You can try again or remove them from the "
                         L"prerequisites list.\n\nShort: Wrong size\nCorrupt: Corrupt file (wrong MD5 signature). "
                         L"File removed.");
    // The rows are read while the box is still up; they must give the same reasons as the box.
    const Window list = wizard->Control(kDownloads);
    EXPECT_TRUE(WaitForListText(list, 0, 2, L"Wrong size")) << Narrow(ListViewText(list, 0, 2));
    EXPECT_TRUE(WaitForListText(list, 1, 2, L"Corrupt file (wrong MD5 signature). File removed."))
        << Narrow(ListViewText(list, 1, 2));
    EXPECT_TRUE(WaitForListText(list, 2, 2, L"Finished")) << Narrow(ListViewText(list, 2, 2));
    // The folder made for the download has to go as well, not just the rejected file.
    EXPECT_FALSE(fs::exists(work_ / L"Corrupt"));
    ASSERT_TRUE(box->Press(IDOK));
    ASSERT_TRUE(WaitUntil([&] { return !box->window.Exists(); }));
    // One second is given for a further box, which would mean that the failures are reported one
    // by one.
    std::optional<MessageBoxWindow> second = WaitForMessageBox(setup, 1s);
    EXPECT_FALSE(second) << Narrow(second->text);
    EXPECT_TRUE(wizard->ShowsEnabled(kNext, false));
    EXPECT_TRUE(wizard->ShowsEnabled(kBack, true));

    // The list shows what is still to be downloaded, and what is now to install.
    ASSERT_TRUE(wizard->Press(kBack));
    wizard = WaitForPage(setup, kListPage);
    ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
    const Window prerequisites = wizard->Control(kListPage);
    // The two failed files have to be fetched again, whereas Good is on the disk and its action
    // has changed to Install.
    EXPECT_TRUE(WaitForListText(prerequisites, 0, 2, L"Download")) << Narrow(ListViewText(prerequisites, 0, 2));
    EXPECT_TRUE(WaitForListText(prerequisites, 1, 2, L"Download")) << Narrow(ListViewText(prerequisites, 1, 2));
    EXPECT_TRUE(WaitForListText(prerequisites, 2, 2, L"Install")) << Narrow(ListViewText(prerequisites, 2, 2));
    ASSERT_TRUE(wizard->Press(IDCANCEL));
    std::optional<DWORD> code = setup.WaitForExit(kStateTimeout);
    ASSERT_TRUE(code) << Narrow(DescribeWindows(setup));
    EXPECT_EQ(*code, kStopped);
}

// The page says what it waits for, and what it does not know: a size no one
// gave and the total it leaves open.
TEST_F(WizardDownloads, TheDownloadPageSaysWhatItWaitsForAndWhatItDoesNotKnow)
{
    // A whole address at which nothing accepts a connection, so the download goes into its retries
    // and stays there for the rest of the test.
    const std::wstring away = servers_.Closed(L"/data/1000");
    ChildProcess setup = Start({{L"Unsized", L"/nolength/2000", 0, L""}, {L"Away", away, 0, L""}});
    std::optional<Wizard> wizard = WaitForPage(setup, kListPage);
    ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
    ASSERT_TRUE(wizard->Press(kNext));
    wizard = WaitForPage(setup, kDownloadPage);
    ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
    const Window list = wizard->Control(kDownloads);
    // A file without any known length still finishes, and the round goes on to the next item.
    EXPECT_TRUE(WaitForListText(list, 0, 2, L"Finished")) << Narrow(ListViewText(list, 0, 2));
    // The server gave no length either.
    EXPECT_EQ(ListViewText(list, 0, 1), L"Unknown");
    EXPECT_EQ(ListViewText(list, 1, 1), L"Unknown");
    // The product waits 10 seconds before each retry and counts them down.
    EXPECT_TRUE(WaitUntil([&] {
        // The countdown changes while it is read. Both ends are compared on one copy, so they
        // belong to the same text.
        const std::wstring status = ListViewText(list, 1, 2);
        return status.starts_with(L"Trying again in ") && status.ends_with(L" seconds (retry 1 of 6)");
    })) << Narrow(ListViewText(list, 1, 2));
    EXPECT_TRUE(WaitForTextStart(wizard->Control(kItemText), L"Trying again in "))
        << Narrow(wizard->Control(kItemText).Text());
    // With a size missing there is no total to give a percentage of; the amount received is left
    // open.
    EXPECT_TRUE(WaitUntil([&] {
        const std::wstring overall = wizard->Control(kOverallText).Text();
        return overall.starts_with(L"Progress: ") && overall.ends_with(L" received, total size unknown");
    })) << Narrow(wizard->Control(kOverallText).Text());

    // Cancel comes in the middle of the wait between retries and must end the setup without the
    // remaining retries.
    ASSERT_TRUE(wizard->Press(IDCANCEL));
    std::optional<DWORD> code = setup.WaitForExit(kStateTimeout);
    ASSERT_TRUE(code) << Narrow(DescribeWindows(setup));
    EXPECT_EQ(*code, kStopped);
}

// A server that takes the request and does not answer: the page says it is
// still connecting, not that nothing of a made-up size has come.
TEST_F(WizardDownloads, TheDownloadPageSaysItConnectsWhileTheServerDoesNotAnswer)
{
    // The size is given as 1000, so the page could show 0 of 1000 received; until the server
    // answers it must say that it is connecting.
    ChildProcess setup = Start({{L"Silent", L"/hang/1000", 1000, L""}});
    std::optional<Wizard> wizard = WaitForPage(setup, kListPage);
    ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
    ASSERT_TRUE(wizard->Press(kNext));
    wizard = WaitForPage(setup, kDownloadPage);
    ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
    EXPECT_TRUE(WaitForListText(wizard->Control(kDownloads), 0, 2, L"Connecting..."))
        << Narrow(ListViewText(wizard->Control(kDownloads), 0, 2));
    EXPECT_TRUE(WaitForText(wizard->Control(kItemText), L"Connecting..."))
        << Narrow(wizard->Control(kItemText).Text());

    // The request is still unanswered here: Cancel must not wait for the server.
    ASSERT_TRUE(wizard->Press(IDCANCEL));
    std::optional<DWORD> code = setup.WaitForExit(kStateTimeout);
    ASSERT_TRUE(code) << Narrow(DescribeWindows(setup));
    EXPECT_EQ(*code, kStopped);
}

// The button Enter presses: the sheet's default.
int DefaultButton(const Wizard& wizard)
{
    // Remains 0 when the sheet does not answer, which the check below turns into "no default
    // button".
    DWORD_PTR answer = 0;
    ::SendMessageTimeoutW(wizard.sheet.Handle(), DM_GETDEFID, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer);
    // The answer packs two values: the high word says whether there is a default button, the low
    // word is its id. With Next as the default the result is 12324, without a default it is 0.
    return HIWORD(answer) == DC_HASDEFID ? LOWORD(answer) : 0;
}

// Enter as the keyboard gives it: to the control that has the focus.
bool PressEnter(const Wizard& wizard)
{
    GUITHREADINFO info{};
    // GetGUIThreadInfo fails unless the size is filled in. The sheet belongs to another process,
    // so its focus has to be asked for by thread; GetFocus would answer for the test's own.
    info.cbSize = sizeof info;
    ::GetGUIThreadInfo(::GetWindowThreadProcessId(wizard.sheet.Handle(), nullptr), &info);
    // When no control has the focus, or the question failed and info is still zero, the key goes
    // to the sheet itself.
    return PressKey(Window(info.hwndFocus ? info.hwndFocus : wizard.sheet.Handle()), VK_RETURN);
}

// Enter must do what the page is for: Next as long as there is something to install, and Finish
// only after the user has unchecked everything.
TEST_F(WizardOptions, EnterGoesOnWithThePagesStepAndNeverSkipsThePrerequisites)
{
    ChildProcess setup = Start(L"");
    std::optional<Wizard> wizard = WaitForPage(setup, kWelcomePage);
    ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
    // Nothing mandatory is missing: Finish is there too, but Next is the default.
    EXPECT_TRUE(wizard->ShowsEnabled(kFinish, true));
    // The default is set as the page becomes current, so it is waited for; 0 in the failure
    // message means that no default was found.
    EXPECT_TRUE(WaitUntil([&] { return DefaultButton(*wizard) == kNext; })) << DefaultButton(*wizard);
    ASSERT_TRUE(PressEnter(*wizard));

    wizard = WaitForPage(setup, kListPage);
    ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
    EXPECT_TRUE(WaitUntil([&] { return DefaultButton(*wizard) == kNext; })) << DefaultButton(*wizard);
    const Window list = wizard->Control(kListPage);
    ASSERT_TRUE(WaitUntil([&] { return ListViewCount(list) == 1; }));
    // Unchecking the only row disables Next, so the default has to move to the button that is
    // left.
    ASSERT_TRUE(SetListViewChecked(list, 0, false));
    ASSERT_TRUE(wizard->ShowsEnabled(kNext, false));
    // Finish is the step of a list with nothing to do.
    EXPECT_TRUE(WaitUntil([&] { return DefaultButton(*wizard) == kFinish; })) << DefaultButton(*wizard);
    ASSERT_TRUE(wizard->Press(IDCANCEL));
    std::optional<DWORD> code = setup.WaitForExit(kStateTimeout);
    ASSERT_TRUE(code) << Narrow(DescribeWindows(setup));
    EXPECT_EQ(*code, kStopped);
    EXPECT_FALSE(fs::exists(work_ / L"tool.log"));
}

// A setup made with the product's name, a welcome text and a licence of its own.
TEST(NamedSetup, TheWizardShowsTheProductsNameAndThePackagesWelcomeAndLicence)
{
    // This test has no fixture, so it makes its own folder below the user's temporary one and
    // clears it itself.
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    const fs::path work = fs::path(temp) / L"named-setup-test";
    // A failed assertion leaves the test before the cleanup at its end, so a folder from an
    // earlier run may still be there, and copy_file would then throw on the existing file.
    fs::remove_all(work);
    fs::create_directories(work);
    // Only the program is copied, without a setup.ini beside it: the name and both texts have to
    // come from the setup itself.
    fs::copy_file(fs::path(ExecutableFolder()) / L"fixtures" / L"named" / L"setup.exe", work / L"setup.exe");
    ChildProcess setup((work / L"setup.exe").wstring(), {});

    std::optional<Wizard> wizard = WaitForPage(setup, kWelcomePage);
    ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
    EXPECT_TRUE(WaitForText(wizard->sheet, L"Session Fixture Setup")) << Narrow(wizard->sheet.Text());
    EXPECT_TRUE(WaitForTextStart(wizard->Control(kWelcomePage), L"Welcome to the named fixture."))
        << Narrow(wizard->Control(kWelcomePage).Text());
    // The licence page follows the welcome page here although no options were written for it.
    ASSERT_TRUE(wizard->Press(kNext));
    wizard = WaitForPage(setup, kLicensePage);
    ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
    EXPECT_TRUE(WaitForTextStart(wizard->Control(kLicensePage), L"The named fixture licence."))
        << Narrow(wizard->Control(kLicensePage).Text());
    ASSERT_TRUE(wizard->Press(IDCANCEL));
    std::optional<DWORD> code = setup.WaitForExit(kStateTimeout);
    ASSERT_TRUE(code) << Narrow(DescribeWindows(setup));
    EXPECT_EQ(*code, kStopped);
    std::error_code ignored;
    // With the error code a folder that cannot be removed does not throw and so does not fail the
    // test.
    fs::remove_all(work, ignored);
}

// How many pixels of the window, as the screen shows it, are dark as text is.
int DarkPixels(const Window& window)
{
    RECT rect{};
    ::GetWindowRect(window.Handle(), &rect);
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    // The device context of the whole screen, so the picture is what a user sees: the window must
    // be visible, and one lying over it would be counted too.
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height stores the rows from the top down.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    // At 4 bytes a pixel the rows have no padding, so one pointer can run through the whole
    // picture.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // When this fails, bits stays null and the loop below counts nothing, which a caller sees as
    // no text.
    HBITMAP picture = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // The old object is kept because a bitmap must be selected out of its context before it is
    // deleted.
    HGDIOBJ old = ::SelectObject(memory, picture);
    ::BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    int dark = 0;
    const auto* pixel = static_cast<const BYTE*>(bits);
    // A pixel is dark when its three colours add up to less than 288: 80, 90 and 100 make 270 and
    // count, three times 96 does not. The fourth byte is left out.
    for (int i = 0; bits && i < width * height; ++i, pixel += 4)
        dark += pixel[0] + pixel[1] + pixel[2] < 3 * 96;
    ::SelectObject(memory, old);
    ::DeleteObject(picture);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return dark;
}

// Counts dark pixels where the title and subtitle stand, as their window texts would be right even
// if the header image were painted over them. Each is counted before and after a forced repaint.
TEST_F(WizardOptions, TheHeaderTextsShowOverTheHeaderImage)
{
    ChildProcess setup = Start(L"he");
    // The order is that of the wizard's pages with these options, since the end of each round
    // leads on to the next page.
    for (PageMark mark : {kLicensePage, kListPage}) {
        std::optional<Wizard> wizard = WaitForPage(setup, mark);
        ASSERT_TRUE(wizard) << Narrow(DescribeWindows(setup));
        for (int text : {kPageTitle, kPageSubtitle}) {
            const Window control = wizard->Control(text);
            // A threshold above zero, so that a few dark pixels of the image do not pass for text.
            EXPECT_TRUE(WaitUntil([&] { return DarkPixels(control) > 20; })) << mark << " " << text;
            // Painted again, the image stays under the texts.
            ::RedrawWindow(wizard->page.Handle(), nullptr, nullptr,
                           RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            EXPECT_TRUE(WaitUntil([&] { return DarkPixels(control) > 20; })) << mark << " " << text;
        }
        // The licence page is left by accepting and pressing Next; the list page is the last one
        // looked at, and Cancel there ends the setup.
        if (mark == kLicensePage) {
            ASSERT_TRUE(ClickWhenIdle(wizard->Control(kAccept), ClickMethod::ButtonClick));
            ASSERT_TRUE(wizard->ShowsEnabled(kNext, true));
            ASSERT_TRUE(wizard->Press(kNext));
        } else {
            ASSERT_TRUE(wizard->Press(IDCANCEL));
        }
    }
    std::optional<DWORD> code = setup.WaitForExit(kStateTimeout);
    ASSERT_TRUE(code) << Narrow(DescribeWindows(setup));
    EXPECT_EQ(*code, kStopped);
}

}  // namespace
