// A dialog set like the common public ones, driven as a user drives it:
// every row of the Control table shows, the keys and radio groups behave, what
// the user typed reaches the installed product unchanged, and the system's
// own installer UI, drawing the same tables, shows nothing that ours lacks.
// Each dialog's picture is written to dialog-screens/ beside the tests.
#include "core/SystemLibrary.h"
#include "tests/NarrowText.h"
#include "tests/harness/ChildProcess.h"
#include "tests/harness/Keys.h"
#include "tests/harness/Wait.h"
#include "tests/harness/Window.h"
#include "tests/harness/WindowPicture.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <msi.h>
#include <msiquery.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

// IsInstalled and RemoveProduct know the product by this code alone, so a fixture package built
// with another product code would be neither noticed nor cleaned up.
constexpr wchar_t kProduct[] = L"{7D3B1C20-5E4F-4A6B-9C21-3E4D5F6A7B81}";
constexpr wchar_t kProductName[] = L"Dialog Set Fixture";
// WaitForDialog looks at top-level windows with this caption, so a dialog with any other title
// counts as not shown.
constexpr wchar_t kCaption[] = L"Dialog Set Fixture Setup";
constexpr wchar_t kChoicesKey[] = L"Software\\Dialog Set Fixture";

std::wstring Package(const wchar_t* name)
{
    return ExecutableFolder() + L"\\fixtures\\" + name;
}

// When the folder exists already, the creation fails and that is ignored. A folder that could not
// be made shows up later as a failed SavePicture.
std::wstring ScreensFolder()
{
    const std::wstring folder = ExecutableFolder() + L"\\dialog-screens";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

bool IsInstalled()
{
    // An advertised, absent or unknown product counts as not installed, since those are other
    // states than INSTALLSTATE_DEFAULT.
    return ::MsiQueryProductStateW(kProduct) == INSTALLSTATE_DEFAULT;
}

// Does nothing without the product, so TearDown can call it after a cancelled run too. A removal
// that fails or hangs is reported without stopping the rest of the teardown.
void RemoveProduct()
{
    if (!IsInstalled())
        return;
    ChildProcess removal(GetSystemFolder() + L"\\msiexec.exe", {.arguments = std::wstring(L"/x ") + kProduct + L" /qn"});
    EXPECT_EQ(removal.WaitForExit(120s), std::optional<DWORD>(0));
}

std::wstring ChoiceValue(const wchar_t* name)
{
    wchar_t value[256] = L"";
    DWORD size = sizeof value;
    if (::RegGetValueW(HKEY_CURRENT_USER, kChoicesKey, name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return L"<none>";
    return value;
}

// What a row's text shows: without its style and number prefixes, with the
// product's name.
std::wstring ShownText(std::wstring text)
{
    // Strips one braced prefix per pass, so "{\Big}Welcome to the [ProductName] Setup" first loses
    // "{\Big}" and then, in the loop below, becomes "Welcome to the Dialog Set Fixture Setup".
    // Other bracketed properties stay as they are.
    while (text.size() > 1 && text[0] == L'{') {
        const std::size_t end = text.find(L'}');
        // A brace that is never closed belongs to the text. Leaving the loop here also keeps it
        // from running forever.
        if (end == std::wstring::npos)
            break;
        text.erase(0, end + 1);
    }
    // 13 is the length of "[ProductName]". The loop ends because the name put in does not contain
    // the placeholder itself.
    for (std::size_t at; (at = text.find(L"[ProductName]")) != std::wstring::npos;)
        text.replace(at, 13, kProductName);
    return text;
}

struct TableRow {
    std::wstring control, type, property, text;
};

// Runs a query with one "?" parameter and returns the first columns of each row as text. It reads
// drawingset.msi whichever package a test has started. A database or view that does not open gives
// no rows, which is why ExpectEveryRowShown insists on finding some.
std::vector<std::vector<std::wstring>> Query(const std::wstring& sql, const std::wstring& parameter, int columns)
{
    std::vector<std::vector<std::wstring>> rows;
    // These handles close themselves when the function returns, on the early return as well.
    PMSIHANDLE database, view, parameters = ::MsiCreateRecord(1), record;
    if (::MsiOpenDatabaseW(Package(L"drawingset.msi").c_str(), MSIDBOPEN_READONLY, &database) != ERROR_SUCCESS ||
        ::MsiDatabaseOpenViewW(database, sql.c_str(), &view) != ERROR_SUCCESS)
        return rows;
    ::MsiRecordSetStringW(parameters, 1, parameter.c_str());
    ::MsiViewExecute(view, parameters);
    while (::MsiViewFetch(view, &record) == ERROR_SUCCESS) {
        std::vector<std::wstring> row;
        for (int i = 1; i <= columns; ++i) {
            wchar_t value[2048] = L"";
            // Set afresh for each column, because the call overwrites it with the length of the
            // text it read.
            DWORD length = std::size(value);
            ::MsiRecordGetStringW(record, i, value, &length);
            row.push_back(value);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<TableRow> ControlRows(const std::wstring& dialog)
{
    std::vector<TableRow> rows;
    for (auto& row : Query(L"SELECT `Control`, `Type`, `Property`, `Text` FROM `Control` WHERE `Dialog_` = ?", dialog, 4))
        rows.push_back({row[0], row[1], row[2], row[3]});
    return rows;
}

// The controls whose content an installer event can change while the dialog shows, so that the
// text in their row is no reliable expectation. A control mapped to several events is listed
// several times, which does not matter to the searches made here.
std::vector<std::wstring> MappedControls(const std::wstring& dialog)
{
    std::vector<std::wstring> controls;
    for (auto& row : Query(L"SELECT `Control_` FROM `EventMapping` WHERE `Dialog_` = ?", dialog, 1))
        controls.push_back(row[0]);
    return controls;
}

std::vector<std::wstring> RadioTexts(const std::wstring& property)
{
    std::vector<std::wstring> texts;
    for (auto& row : Query(L"SELECT `Text` FROM `RadioButton` WHERE `Property` = ?", property, 1))
        texts.push_back(row[0]);
    return texts;
}

// The window class that stands for a row's control type, used for our UI and the system's alike.
// Push buttons, check boxes and radio groups all end at "Button", and so does any type not named
// here: a new type with its own class needs a line of its own.
std::wstring WindowClassOf(const std::wstring& type)
{
    if (type == L"Text" || type == L"Line")
        return L"Static";
    if (type == L"Edit" || type == L"PathEdit")
        return L"Edit";
    if (type == L"ScrollableText")
        return L"RichEdit20W";
    if (type == L"SelectionTree")
        return WC_TREEVIEWW;
    if (type == L"ProgressBar")
        return PROGRESS_CLASSW;
    return L"Button";
}

// At any depth: the system's UI puts radio buttons in their group's window.
std::vector<Window> VisibleChildren(const Window& dialog)
{
    std::vector<Window> children;
    for (const Window& child : dialog.Descendants())
        if (child.IsVisible())
            children.push_back(child);
    return children;
}

// No text means that any text will do, while an empty string asks for a control whose text is
// empty.
bool Shows(const Window& dialog, const std::wstring& className, const std::optional<std::wstring>& text)
{
    for (const Window& child : VisibleChildren(dialog))
        if (child.ClassName() == className && (!text || child.Text() == *text))
            return true;
    return false;
}

// Lists hidden controls too, marked as such, so that a failure message tells a control that was
// never made from one that is not visible.
std::string Describe(const Window& dialog)
{
    std::wstring description = dialog.Describe();
    for (const Window& child : dialog.Descendants())
        description += L"\n  " + child.Describe() + (child.IsVisible() ? L"" : L" hidden");
    return Narrow(description);
}

// The rows of the dialog without a visible window of their kind, with the
// row's text where no event changes it; and the radio buttons of a group
// without their own.
std::vector<std::wstring> MissingRows(const Window& dialog, const std::wstring& name)
{
    const std::vector<std::wstring> mapped = MappedControls(name);
    std::vector<std::wstring> missing;
    for (const TableRow& row : ControlRows(name)) {
        // Stays unset for rows whose text cannot be relied on: kinds that show something else,
        // such as an edit's value, and texts that events replace. For those a visible window of
        // the right class is enough.
        std::optional<std::wstring> text;
        const bool textual = row.type == L"Text" || row.type == L"PushButton" || row.type == L"CheckBox";
        if (textual && std::find(mapped.begin(), mapped.end(), row.control) == mapped.end())
            text = ShownText(row.text);
        if (!Shows(dialog, WindowClassOf(row.type), text))
            missing.push_back(row.control + L" \"" + text.value_or(L"") + L"\"");
        if (row.type != L"RadioButtonGroup")
            continue;
        // The RadioButton table ties the buttons to the group by its property, not by the
        // control's name.
        for (const std::wstring& radio : RadioTexts(row.property))
            if (!Shows(dialog, L"Button", radio))
                missing.push_back(row.control + L" button \"" + radio + L"\"");
    }
    return missing;
}

// Every row shows once the dialog has been built.
void ExpectEveryRowShown(const Window& dialog, const std::wstring& name)
{
    // Without this, a misspelt dialog name or a package that does not open would give no rows, and
    // a check over no rows would pass.
    ASSERT_FALSE(ControlRows(name).empty()) << Narrow(name);
    std::vector<std::wstring> missing;
    // Each attempt replaces the list, so after a timeout it holds what the last look still missed,
    // ready for the message below.
    WaitUntil([&] { return (missing = MissingRows(dialog, name)).empty(); }, 30s);
    std::wstring listed;
    for (const std::wstring& row : missing)
        listed += L"\n  " + row;
    EXPECT_TRUE(missing.empty()) << Narrow(name + listed) << "\n" << Describe(dialog);
}

// The process's visible dialog that shows the text.
std::optional<Window> WaitForDialog(const ChildProcess& setup, const std::wstring& text,
                                    std::chrono::milliseconds timeout = 60s)
{
    // Stays empty when the time runs out or the process ends first. Callers therefore test the
    // window returned, and PressOnto passes 0s to look without waiting.
    std::optional<Window> found;
    WaitUntil(
        [&] {
            for (const Window& window : TopLevelWindows(setup.Id(), {.caption = kCaption}))
                for (const Window& child : VisibleChildren(window))
                    if (child.Text() == text) {
                        found = window;
                        return true;
                    }
            // A process that has gone can show no more dialogs, so its end stops the wait early
            // even though nothing was found.
            return setup.HasExited();
        },
        timeout);
    return found;
}

std::optional<Window> Control(const Window& dialog, const std::wstring& className, const std::wstring& text)
{
    for (const Window& child : VisibleChildren(dialog))
        if (child.ClassName() == className && child.Text() == text)
            return child;
    return std::nullopt;
}

std::optional<Window> ControlOfClass(const Window& dialog, const std::wstring& className, int index = 0)
{
    // The index counts down only at controls of the class, since the class is compared first. With
    // index 1 the first match lowers it to 0 and the second is returned.
    for (const Window& child : VisibleChildren(dialog))
        if (child.ClassName() == className && index-- == 0)
            return child;
    return std::nullopt;
}

// Waits for a disabled button to become usable before clicking it. A failure here leaves this
// function but not the caller, unless the caller wraps the call in ASSERT_NO_FATAL_FAILURE.
void Press(const Window& dialog, const std::wstring& button)
{
    const std::optional<Window> control = Control(dialog, L"Button", button);
    ASSERT_TRUE(control) << Narrow(button) << "\n" << Describe(dialog);
    ASSERT_TRUE(WaitUntil([&] { return control->IsEnabled(); }, 30s)) << Narrow(button);
    ASSERT_TRUE(control->Click(ClickMethod::ButtonClick)) << Narrow(button);
}

// The Down key on the button, as the user presses it there.
void PressDown(const Window& dialog, const std::wstring& button)
{
    const std::optional<Window> control = Control(dialog, L"Button", button);
    ASSERT_TRUE(control) << Narrow(button) << "\n" << Describe(dialog);
    ASSERT_TRUE(PressKey(*control, VK_DOWN)) << Narrow(button);
}

// The button type is a number in the low bits, not a set of flags, so it is masked and compared
// whole. BS_DEFPUSHBUTTON is 1 and BS_AUTOCHECKBOX is 3, so testing the bit alone would count
// check boxes as well.
int DefaultStyledButtons(const Window& dialog)
{
    int count = 0;
    for (const Window& child : VisibleChildren(dialog))
        if (child.ClassName() == L"Button" &&
            (::GetWindowLongW(child.Handle(), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            ++count;
    return count;
}

// Looks the button up anew on each call, so it can be polled. A button that is not there reads as
// unchecked.
bool IsChecked(const Window& dialog, const std::wstring& text)
{
    const std::optional<Window> button = Control(dialog, L"Button", text);
    return button && button->IsChecked();
}

void SavePicture(const Window& dialog, const std::wstring& name)
{
    EXPECT_TRUE(SaveWindowPicture(dialog.Handle(), ScreensFolder() + L"\\" + name + L".bmp")) << Narrow(name);
}

// The first text each dialog of the walk shows, by the dialog's name.
struct Step {
    const wchar_t* dialog;
    std::wstring title;
};

// The order is the one in which the dialogs follow each other. NextTitle takes the entry after a
// step's, and the tests treat the last one as the dialog with Install in place of Next, so a
// dialog added to the package belongs at its own place here.
const std::vector<Step>& Walk()
{
    static const std::vector<Step> steps = {
        {L"WelcomeDlg", L"Welcome to the Dialog Set Fixture Setup"},
        {L"LicenseDlg", L"End-User License Agreement"},
        {L"SetupTypeDlg", L"Choose Setup Type"},
        {L"UserDlg", L"Customer Information"},
        {L"InstallDirDlg", L"Destination Folder"},
        {L"CustomizeDlg", L"Custom Setup"},
    };
    return steps;
}

constexpr wchar_t kAccept[] = L"I &accept the terms in the License Agreement";
constexpr wchar_t kNext[] = L"&Next >";

// The title of the dialog after the step's in the walk.
std::wstring NextTitle(const std::wstring& dialog)
{
    const auto& steps = Walk();
    // Stops one short of the end, so the title after is within the list. "LicenseDlg" gives
    // "Choose Setup Type", while the last dialog and unknown names give an empty title.
    for (std::size_t i = 0; i + 1 < steps.size(); ++i)
        if (dialog == steps[i].dialog)
            return steps[i + 1].title;
    return {};
}

// A press right after a tick may come while the tick's own control-event run
// is still going, and is then dropped, as the user's would be: pressed again
// until the dialog with the title shows.
void PressOnto(const ChildProcess& setup, const Window& dialog, const std::wstring& button, const std::wstring& title)
{
    const bool shown = WaitUntil(
        [&] {
            // The same window shows the next dialog, whose button may have the same text.
            if (WaitForDialog(setup, title, 0s))
                return true;
            // Found again on each pass. A button that is missing or disabled is left alone until
            // the next one.
            const std::optional<Window> control = Control(dialog, L"Button", button);
            if (control && control->IsEnabled())
                control->Click(ClickMethod::ButtonClick);
            // Gives a press five seconds to take effect before another is tried. Pressing again
            // sooner could hit the button of the same text on the dialog that follows and skip a
            // step.
            return WaitForDialog(setup, title, 5s).has_value();
        },
        60s);
    EXPECT_TRUE(shown) << Narrow(button + L" -> " + title) << "\n" << Describe(dialog);
}

// Cancel, Yes on the confirmation, Finish on the user-exit dialog; the
// pictures' names start with the prefix.
void CancelFrom(const ChildProcess& setup, const Window& dialog, const std::wstring& prefix = L"")
{
    Press(dialog, L"Cancel");
    // The confirmation and the user-exit dialog carry the same caption as the dialog being
    // cancelled, so they are told apart by the text they show.
    std::optional<Window> confirmation =
        WaitForDialog(setup, L"Are you sure you want to cancel Dialog Set Fixture installation?");
    ASSERT_TRUE(confirmation) << DescribeWindows(setup);
    SavePicture(*confirmation, prefix + L"CancelDlg");
    Press(*confirmation, L"&Yes");
    std::optional<Window> userExit = WaitForDialog(setup, L"Dialog Set Fixture Setup was interrupted");
    ASSERT_TRUE(userExit) << DescribeWindows(setup);
    SavePicture(*userExit, prefix + L"UserExitDlg");
    Press(*userExit, L"&Finish");
}

class DialogDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A product left from an earlier run stops the test before its body, and TearDown then
        // removes it. The registry key goes as well, since old choices could pass for those of
        // this run.
        ASSERT_FALSE(IsInstalled());
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kChoicesKey);
    }
    void TearDown() override { RemoveProduct(); }

    // Starts our own setup program without a quiet switch, so that it shows the package's dialogs.
    // The path is quoted because it may contain spaces.
    ChildProcess StartSetup(const wchar_t* package)
    {
        return ChildProcess(ExecutableFolder() + L"\\setup.exe",
                            {.arguments = L"/i \"" + Package(package) + L"\""});
    }
};

TEST_F(DialogDrawing, EveryRowShowsAndWhatTheUserChoseAndTypedIsInstalledUnchanged)
{
    ChildProcess setup = StartSetup(L"drawingset.msi");
    // Branches that leave their dialog themselves end with continue. The others fall through to
    // the picture and the button press at the end of the loop.
    for (const Step& step : Walk()) {
        SCOPED_TRACE(Narrow(step.dialog));
        std::optional<Window> dialog = WaitForDialog(setup, step.title);
        ASSERT_TRUE(dialog) << DescribeWindows(setup);
        ASSERT_NO_FATAL_FAILURE(ExpectEveryRowShown(*dialog, step.dialog));
        // Exactly one button may look like the default, the one that Enter presses.
        EXPECT_EQ(DefaultStyledButtons(*dialog), 1) << Describe(*dialog);
        const std::wstring name = step.dialog;
        if (name == L"LicenseDlg") {
            const std::optional<Window> next = Control(*dialog, L"Button", kNext);
            ASSERT_TRUE(next);
            EXPECT_FALSE(next->IsEnabled());
            Press(*dialog, kAccept);
            // Without a CheckBox row the tick is "1", and the box shows it
            // again when the dialog comes back.
            ASSERT_TRUE(WaitUntil([&] { return next->IsEnabled(); }, 30s)) << Describe(*dialog);
            // Goes back and forward again to see that the tick survives leaving the dialog. The
            // Back press follows right on the tick, hence PressOnto.
            PressOnto(setup, *dialog, L"< &Back", Walk()[0].title);
            std::optional<Window> welcome = WaitForDialog(setup, Walk()[0].title);
            ASSERT_TRUE(welcome);
            Press(*welcome, kNext);
            // The walk has left this dialog and returned, so it is looked up again before anything
            // more is read from it.
            dialog = WaitForDialog(setup, step.title);
            ASSERT_TRUE(dialog);
            EXPECT_TRUE(WaitUntil([&] { return IsChecked(*dialog, kAccept); }, 30s)) << Describe(*dialog);
            SavePicture(*dialog, name);
            PressOnto(setup, *dialog, kNext, NextTitle(name));
            continue;
        } else if (name == L"SetupTypeDlg") {
            // Each group shows its property's button checked.
            ASSERT_TRUE(WaitUntil([&] { return IsChecked(*dialog, L"&Typical"); }, 30s)) << Describe(*dialog);
            EXPECT_TRUE(IsChecked(*dialog, L"On the &desktop"));
            // The arrow keys move within one group, round at its end.
            ASSERT_NO_FATAL_FAILURE(PressDown(*dialog, L"&Typical"));
            EXPECT_TRUE(WaitUntil([&] { return IsChecked(*dialog, L"C&ustom"); }, 30s)) << Describe(*dialog);
            EXPECT_TRUE(IsChecked(*dialog, L"On the &desktop"));
            // Typical, Custom and back to Typical: the first group ends where it began, which is
            // why SetupType is expected to be "Typical" after the installation.
            ASSERT_NO_FATAL_FAILURE(PressDown(*dialog, L"C&ustom"));
            EXPECT_TRUE(WaitUntil([&] { return IsChecked(*dialog, L"&Typical"); }, 30s)) << Describe(*dialog);
            EXPECT_TRUE(IsChecked(*dialog, L"On the &desktop"));
            EXPECT_FALSE(IsChecked(*dialog, L"No&where"));
            // The second group moves from the desktop to "No&where" and stays there, to be found
            // later as the value "None".
            ASSERT_NO_FATAL_FAILURE(PressDown(*dialog, L"On the &desktop"));
            EXPECT_TRUE(WaitUntil([&] { return IsChecked(*dialog, L"No&where"); }, 30s)) << Describe(*dialog);
            EXPECT_TRUE(IsChecked(*dialog, L"&Typical"));
        } else if (name == L"UserDlg") {
            const std::optional<Window> password = ControlOfClass(*dialog, L"Edit", 0);
            const std::optional<Window> data = ControlOfClass(*dialog, L"Edit", 1);
            ASSERT_TRUE(password && data) << Describe(*dialog);
            // Square brackets mark property references in the installer's formatted text. If the
            // typed value were resolved as such, "pa[ss]word" would lose "[ss]" and arrive as
            // "paword", so both values carry a pair of them.
            ASSERT_TRUE(password->SetText(L"pa[ss]word"));
            ASSERT_TRUE(data->SetText(L"C:\\Data [old]"));
            SavePicture(*dialog, name);
            // Enter in an edit presses the default button.
            ASSERT_TRUE(PressKey(*data, VK_RETURN));
            // Enter has already moved the walk on, so pressing Next as well would act on the
            // dialog after this one.
            continue;
        } else if (name == L"InstallDirDlg") {
            const std::optional<Window> folder = ControlOfClass(*dialog, L"Edit");
            ASSERT_TRUE(folder);
            // The folder is filled in after the dialog shows, so the edit is polled until the path
            // names the product.
            EXPECT_TRUE(WaitUntil([&] { return folder->Text().find(kProductName) != std::wstring::npos; }, 30s))
                << Describe(*dialog);
        } else if (name == L"CustomizeDlg") {
            // The first feature is selected as the tree shows: its texts are there at once.
            EXPECT_TRUE(WaitUntil([&] { return Shows(*dialog, L"Static", std::wstring(L"The program itself")); }, 30s))
                << Describe(*dialog);
        }
        SavePicture(*dialog, name);
        Press(*dialog, name == L"CustomizeDlg" ? L"&Install" : kNext);
    }

    // The installation itself runs before this dialog appears, hence the longer wait.
    std::optional<Window> exit = WaitForDialog(setup, L"Completing the Dialog Set Fixture Setup", 120s);
    ASSERT_TRUE(exit) << DescribeWindows(setup);
    ASSERT_NO_FATAL_FAILURE(ExpectEveryRowShown(*exit, L"ExitDlg"));
    SavePicture(*exit, L"ExitDlg");
    Press(*exit, L"&Finish");
    EXPECT_EQ(setup.WaitForExit(60s), std::optional<DWORD>(0)) << DescribeWindows(setup);

    EXPECT_TRUE(IsInstalled());
    EXPECT_EQ(ChoiceValue(L"Password"), L"pa[ss]word");
    EXPECT_EQ(ChoiceValue(L"DataFolder"), L"C:\\Data [old]");
    // The registry holds the values behind the radio buttons, not their labels.
    EXPECT_EQ(ChoiceValue(L"SetupType"), L"Typical");
    EXPECT_EQ(ChoiceValue(L"Shortcuts"), L"None");
}

// The execute phase's progress moves the bar, from the second copy; the
// cancel confirmed there ends the run as the user's, with nothing installed.
TEST_F(DialogDrawing, TheProgressBarMovesAndACancelConfirmedThereInstallsNothing)
{
    ChildProcess setup = StartSetup(L"drawingset-wait.msi");
    for (const Step& step : Walk()) {
        std::optional<Window> dialog = WaitForDialog(setup, step.title);
        ASSERT_TRUE(dialog) << Narrow(step.dialog) << DescribeWindows(setup);
        const std::wstring name = step.dialog;
        if (name == L"LicenseDlg") {
            Press(*dialog, kAccept);
            PressOnto(setup, *dialog, kNext, NextTitle(name));
            continue;
        }
        Press(*dialog, name == L"CustomizeDlg" ? L"&Install" : kNext);
    }
    std::optional<Window> progress = WaitForDialog(setup, L"Waiting for the user", 120s);
    ASSERT_TRUE(progress) << DescribeWindows(setup);
    ASSERT_NO_FATAL_FAILURE(ExpectEveryRowShown(*progress, L"ProgressDlg"));
    // PBM_GETPOS passes no pointers, so the bar can be asked for its position from this process.
    // Anything above 0 shows that progress has reached it.
    const std::optional<Window> bar = ControlOfClass(*progress, PROGRESS_CLASSW);
    ASSERT_TRUE(bar) << Describe(*progress);
    EXPECT_TRUE(WaitUntil([&] { return ::SendMessageW(bar->Handle(), PBM_GETPOS, 0, 0) > 0; }, 30s));
    SavePicture(*progress, L"ProgressDlg");
    ASSERT_NO_FATAL_FAILURE(CancelFrom(setup, *progress));
    EXPECT_EQ(setup.WaitForExit(60s), std::optional<DWORD>(ERROR_INSTALL_USEREXIT)) << DescribeWindows(setup);
    EXPECT_FALSE(IsInstalled());
    // SetUp cleared the key, so a value found here would have been left behind by the cancelled
    // run.
    EXPECT_EQ(ChoiceValue(L"Password"), L"<none>");
}

// A copy of what a control looked like at one moment, so that the two UIs can be compared without
// asking their windows again.
struct Shown {
    std::wstring className, text;
    RECT place;
    DWORD style, exStyle;
};

// The visible controls, placed in the dialog's client area.
std::vector<Shown> ShownControls(const Window& dialog)
{
    std::vector<Shown> shown;
    for (const Window& child : VisibleChildren(dialog)) {
        // The rectangle comes in screen coordinates and is mapped as two points into the dialog's
        // client area. The two dialogs stand at different places on the screen, so only positions
        // relative to their own dialog can be compared.
        RECT place{};
        ::GetWindowRect(child.Handle(), &place);
        ::MapWindowPoints(nullptr, dialog.Handle(), reinterpret_cast<POINT*>(&place), 2);
        shown.push_back({child.ClassName(), child.Text(), place,
                         static_cast<DWORD>(::GetWindowLongW(child.Handle(), GWL_STYLE)),
                         static_cast<DWORD>(::GetWindowLongW(child.Handle(), GWL_EXSTYLE))});
    }
    return shown;
}

// To the pixel: both convert installer units alike, rounding.
bool SamePlace(const RECT& a, const RECT& b)
{
    return ::EqualRect(&a, &b) != FALSE;
}

std::string Where(const Shown& control)
{
    return Narrow(control.className + L" \"" + control.text + L"\" (" + std::to_wstring(control.place.left) + L"," +
                  std::to_wstring(control.place.top) + L")-(" + std::to_wstring(control.place.right) + L"," +
                  std::to_wstring(control.place.bottom) + L") style " + std::to_wstring(control.style) + L" ex " +
                  std::to_wstring(control.exStyle));
}

// A borderless radio group's own window, which paints nothing.
bool DrawsNothing(const Shown& control)
{
    // The text must be empty too: an owner-drawn button with a text is still compared.
    return control.className == L"Button" && (control.style & BS_TYPEMASK) == BS_OWNERDRAW && control.text.empty();
}

// A line's or a tree's window text is not shown.
bool ShowsItsText(const Shown& control)
{
    return !control.text.empty() &&
           (control.className == L"Static" || control.className == L"Button" || control.className == L"Edit");
}

// What the event-mapped texts show before their first event.
std::vector<std::wstring> MappedTexts(const std::wstring& dialog)
{
    // The system's UI may still show these placeholders where an event has already changed ours,
    // so the comparison accepts any text in their place.
    const std::vector<std::wstring> mapped = MappedControls(dialog);
    std::vector<std::wstring> texts;
    for (const TableRow& row : ControlRows(dialog))
        if (std::find(mapped.begin(), mapped.end(), row.control) != mapped.end())
            texts.push_back(ShownText(row.text));
    return texts;
}

// Theirs in the screen's top left corner, ours in its bottom right one.
void PlaceApart(const Window& their, const Window& our)
{
    RECT ours{};
    ::GetWindowRect(our.Handle(), &ours);
    // The window's own size is taken off the screen's, so a 500 by 400 dialog on a 1024 by 768
    // screen goes to 524, 368 and just fits the corner.
    const int width = ::GetSystemMetrics(SM_CXSCREEN), height = ::GetSystemMetrics(SM_CYSCREEN);
    constexpr UINT kMoveOnly = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    ::SetWindowPos(their.Handle(), nullptr, 0, 0, 0, 0, kMoveOnly);
    ::SetWindowPos(our.Handle(), nullptr, width - (ours.right - ours.left), height - (ours.bottom - ours.top), 0, 0,
                   kMoveOnly);
    // Both have painted where they now are once each has answered.
    for (const Window* window : {&their, &our})
        ::SendMessageTimeoutW(window->Handle(), WM_NULL, 0, 0, SMTO_NORMAL, 30000, nullptr);
}

// Wine's msiexec draws the same package with its own installer UI.
TEST_F(DialogDrawing, EveryControlTheSystemsInstallerUiShowsOursShowsInPlace)
{
    // Both programs run side by side on the same package. Neither gets as far as installing, as
    // both are cancelled on the last dialog of the walk.
    ChildProcess theirs(GetSystemFolder() + L"\\msiexec.exe", {.arguments = L"/i \"" + Package(L"drawingset.msi") + L"\""});
    ChildProcess ours = StartSetup(L"drawingset.msi");
    for (const Step& step : Walk()) {
        SCOPED_TRACE(Narrow(step.dialog));
        std::optional<Window> their = WaitForDialog(theirs, step.title);
        std::optional<Window> our = WaitForDialog(ours, step.title);
        ASSERT_TRUE(their) << DescribeWindows(theirs);
        ASSERT_TRUE(our) << DescribeWindows(ours);
        const std::wstring name = step.dialog;
        if (name == L"LicenseDlg") {
            // Next stays disabled until the terms are accepted, and the loop below waits for it to
            // be usable, so both boxes are ticked first.
            Press(*their, kAccept);
            Press(*our, kAccept);
        }
        // Both are built and have loaded the dialog's values once every row
        // shows and Next is usable.
        for (const Window* dialog : {&*their, &*our}) {
            ASSERT_NO_FATAL_FAILURE(ExpectEveryRowShown(*dialog, name));
            const std::optional<Window> next =
                Control(*dialog, L"Button", name == L"CustomizeDlg" ? L"&Install" : kNext);
            ASSERT_TRUE(next);
            ASSERT_TRUE(WaitUntil([&] { return next->IsEnabled(); }, 30s));
        }
        // Side by side, so that neither picture shows the other window.
        PlaceApart(*their, *our);
        SavePicture(*their, L"system-" + name);
        SavePicture(*our, name);
        const std::vector<Shown> mine = ShownControls(*our);
        const std::vector<std::wstring> placeholders = MappedTexts(name);
        // The comparison goes one way: each control of theirs needs a counterpart in ours, while
        // one that only ours shows is no failure.
        for (const Shown& control : ShownControls(*their)) {
            if (DrawsNothing(control))
                continue;
            // The text is left out of the match where it is not visible, or where theirs is a
            // placeholder that an event replaces. Class, place and edge must agree all the same.
            const bool anyText = !ShowsItsText(control) ||
                                  std::find(placeholders.begin(), placeholders.end(), control.text) != placeholders.end();
            const bool found = std::any_of(mine.begin(), mine.end(), [&](const Shown& candidate) {
                // The sunken edge where theirs has it.
                const bool sameEdge = (candidate.exStyle & WS_EX_CLIENTEDGE) == (control.exStyle & WS_EX_CLIENTEDGE);
                return candidate.className == control.className && (anyText || candidate.text == control.text) &&
                       SamePlace(candidate.place, control.place) && sameEdge;
            });
            // Our controls of the same class, listed with their places, so that a failure shows
            // how near the closest one came.
            std::string candidates;
            for (const Shown& candidate : mine)
                if (candidate.className == control.className)
                    candidates += "\n  " + Where(candidate);
            EXPECT_TRUE(found) << Where(control) << candidates;
        }
        // Leaves the walk before Install is pressed. The cancel below starts from this dialog.
        if (name == L"CustomizeDlg")
            break;
        if (name == L"LicenseDlg") {
            // The tick just made may still be at work in either program, so Next is pressed until
            // the following dialog shows.
            PressOnto(theirs, *their, kNext, NextTitle(name));
            PressOnto(ours, *our, kNext, NextTitle(name));
            continue;
        }
        Press(*their, kNext);
        Press(*our, kNext);
    }
    for (ChildProcess* setup : {&theirs, &ours}) {
        std::optional<Window> custom = WaitForDialog(*setup, Walk().back().title);
        ASSERT_TRUE(custom);
        // The prefix keeps the system's pictures of the closing dialogs from overwriting ours.
        ASSERT_NO_FATAL_FAILURE(CancelFrom(*setup, *custom, setup == &theirs ? L"system-" : L""));
        EXPECT_EQ(setup->WaitForExit(60s), std::optional<DWORD>(ERROR_INSTALL_USEREXIT)) << DescribeWindows(*setup);
    }
    EXPECT_FALSE(IsInstalled());
}

}  // namespace
