// The bootstrapper's windows and messages, driven through the setup UI probe.
#include "core/Handle.h"
#include "tests/NarrowText.h"
#include "tests/harness/ChildProcess.h"
#include "tests/harness/MessageBoxIcon.h"
#include "tests/harness/Wait.h"
#include "tests/harness/Window.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

// The probe's package path is the probe itself, whose version resource names this product.
const std::wstring kTitle = L"Application Setup";
// Control ids the tests look up with Window::Child: the first in the preparing window, the other
// two in the progress dialog. An id that matches no control does not stop a test at once; the
// helpers below turn it into a value no test expects.
constexpr int kPreparingText = 1001;
constexpr int kProgressPath = 1034;
constexpr int kProgressBar = 1035;


std::wstring Probe()
{
    return ExecutableFolder() + L"\\setup_ui_probe.exe";
}

// An event the probe waits for between its steps.
class Step {
public:
    Step()
    {
        // The process id keeps test processes running side by side apart, and the counter keeps
        // the steps of one process apart: the second step of process 4120 is
        // SetupUiProbeStep4120_2.
        static int made = 0;
        name_ = L"SetupUiProbeStep" + std::to_wstring(::GetCurrentProcessId()) + L"_" + std::to_wstring(++made);
        // Auto-reset and initially unset: one Signal releases one wait and the event then blocks
        // again, so a single name can serve several /wait arguments of the same probe.
        event_.Reset(::CreateEventW(nullptr, FALSE, FALSE, name_.c_str()));
    }
    const std::wstring& Name() const { return name_; }
    // Signalling an event that is already set changes nothing, so two signals without a wait
    // between them count as one. The tests therefore wait for the visible effect of one step
    // before they signal the next.
    void Signal() const { ::SetEvent(event_.Get()); }

private:
    std::wstring name_;
    UniqueKernelHandle event_;
};

// Returns -1 when the bar is missing or the dialog does not answer within five seconds. No test
// expects -1, so a polling WaitUntil simply tries again. The message goes to another process, and
// the timeout keeps a hung dialog from blocking the test.
int BarPosition(const Window& dialog)
{
    DWORD_PTR position = 0;
    const auto bar = dialog.Child(kProgressBar);
    if (!bar || !::SendMessageTimeoutW(bar->Handle(), PBM_GETPOS, 0, 0, SMTO_ABORTIFHUNG, 5000, &position))
        return -1;
    return static_cast<int>(position);
}

// A missing control yields a text such as "<no control 1001>", which matches no expected text and,
// printed with a failed check, tells which control was absent.
std::wstring ChildText(const Window& window, int id)
{
    const auto child = window.Child(id);
    return child ? child->Text() : L"<no control " + std::to_wstring(id) + L">";
}

// The worker and the dialog's thread report at about the same time.
std::vector<std::wstring> Sorted(std::vector<std::wstring> lines)
{
    // Sorting makes the comparison independent of which thread reported first, so callers must
    // list the expected lines in sorted order too, "dialog closed" before "worker done".
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Resting the mouse on the shortened path shows the whole line as a tooltip.
void ExpectToolTipOverPath(const ChildProcess& probe, const Window& dialog, const std::wstring& fullText)
{
    // GetWindowRect gives screen coordinates, which SetCursorPos takes as they are.
    RECT label{};
    ::GetWindowRect(dialog.Child(kProgressPath)->Handle(), &label);
    const POINT centre{(label.left + label.right) / 2, (label.top + label.bottom) / 2};
    // A move onto the label, then rest: every further move would start the tooltip's delay again.
    ::SetCursorPos(centre.x - 1, centre.y);
    ::Sleep(100);
    ::SetCursorPos(centre.x, centre.y);
    // Lives outside the lambda so that a failure can print the tooltip text read last.
    std::wstring shown;
    // The probe may have several tooltip windows, so each poll goes through those found until one
    // carries the full text.
    const bool seen = WaitUntil(
        [&] {
            for (const Window& tip : TopLevelWindows(probe.Id(), {.className = L"tooltips_class32"})) {
                shown = tip.Text();
                if (shown == fullText)
                    return true;
            }
            return false;
        });
    EXPECT_TRUE(seen) << "tooltip shows \"" << Narrow(shown) << '"';
    ::SetCursorPos(0, 0);
}

// An ASSERT in here returns from this helper alone, and the calling test goes on. A probe that has
// not ended in time yields no code, and its windows are then described, since one still open is a
// likely reason.
void ExpectExit(const ChildProcess& probe)
{
    const auto code = probe.WaitForExit(kStateTimeout);
    ASSERT_TRUE(code) << Narrow(DescribeWindows(probe));
    EXPECT_EQ(*code, 0u);
}

TEST(SetupUi, PreparingWindowShowsItsTextChangesWhenToldAndGoesWhenHidden)
{
    // Created before the probe so that the event exists when the probe looks for it, and destroyed
    // after it.
    Step step;
    // One event gates three places: after the first text, after the second, and after the hide.
    ChildProcess probe(Probe(), {.arguments = L"/show 220 /wait " + step.Name() + L" /show 60010 /wait " + step.Name() +
                                              L" /hide /wait " + step.Name()});
    const auto window = WaitForWindow(probe, {.className = L"#32770", .caption = kTitle});
    ASSERT_TRUE(window) << Narrow(DescribeWindows(probe));
    // The window can be found before its text is set, so the text is polled instead of read once.
    EXPECT_TRUE(WaitUntil([&] { return ChildText(*window, kPreparingText) == L"Preparing..."; }))
        << Narrow(ChildText(*window, kPreparingText));

    // A second showing while it is up changes only the text of the same window.
    step.Signal();
    EXPECT_TRUE(WaitUntil([&] { return ChildText(*window, kPreparingText) == L"Checking the probe..."; }))
        << Narrow(ChildText(*window, kPreparingText));
    EXPECT_EQ(window->Text(), kTitle);
    // Exactly one window with the title shows that the second /show reused the first window and
    // did not open another.
    EXPECT_EQ(TopLevelWindows(probe.Id(), {.caption = kTitle}).size(), 1u);

    step.Signal();
    EXPECT_TRUE(WaitUntil([&] { return !window->Exists(); })) << Narrow(DescribeWindows(probe));
    // The third wait still holds the probe, so the window went because of the hide and not because
    // its process ended.
    EXPECT_FALSE(probe.HasExited());
    step.Signal();
    ExpectExit(probe);
}

TEST(SetupUi, PreparingWindowOfAnActiveWindowIsOwnedByItAndGoesWithoutDelay)
{
    Step step;
    // No wait stands between /hide and /preparing-up, so the probe itself reports the state right
    // after the hide. A look from this process would come later and could miss a window that
    // closed late.
    ChildProcess probe(Probe(), {.arguments = L"/own-window /show 220 /wait " + step.Name() + L" /hide /preparing-up",
                                 .asDebugger = true});
    const auto window = WaitForWindow(probe, {.className = L"#32770", .caption = kTitle});
    ASSERT_TRUE(window) << Narrow(DescribeWindows(probe));
    const auto owner = TopLevelWindows(probe.Id(), {.caption = L"Probe front window"});
    ASSERT_EQ(owner.size(), 1u) << Narrow(DescribeWindows(probe));
    EXPECT_EQ(::GetWindow(window->Handle(), GW_OWNER), owner[0].Handle());
    // Ending an owned window needs the owner's thread, which the hide serves
    // while it waits: the window is gone when the hide returns, not left
    // behind by a hide that gave up.
    step.Signal();
    ExpectExit(probe);
    EXPECT_EQ(probe.DebugOutput(), (std::vector<std::wstring>{L"preparing gone"}));
}

// Both debug lines and the exit are needed: a show or a hide that waited for a window that never
// came would keep the probe from ending, and ExpectExit would fail.
TEST(SetupUi, PreparingReturnsWhenItsWindowCannotBeMade)
{
    ChildProcess probe(Probe(), {.arguments = L"/no-dialogs /show 220 /debug returned /hide /debug hidden",
                                 .asDebugger = true});
    ExpectExit(probe);
    EXPECT_EQ(probe.DebugOutput(), (std::vector<std::wstring>{L"returned", L"hidden"}));
}

TEST(SetupUi, ProgressDialogFollowsTheWorkersBytesAndClosesAtTheTotal)
{
    Step step;
    ChildProcess probe(Probe(), {.arguments = L"/bytes " + step.Name(), .asDebugger = true});
    const auto dialog = WaitForWindow(probe, {.className = L"#32770", .caption = kTitle});
    ASSERT_TRUE(dialog) << Narrow(DescribeWindows(probe));
    const std::wstring firstPath =
        L"C:\\probe\\a folder whose name is far too long for the line of the dialog\\first.txt";
    EXPECT_TRUE(WaitUntil([&] { return BarPosition(*dialog) == 10; })) << BarPosition(*dialog);
    // The control's text is the whole line even where the label draws it shortened, so this check
    // says nothing about the drawing.
    EXPECT_TRUE(WaitUntil([&] { return ChildText(*dialog, kProgressPath) == L"Extracting file to " + firstPath; }))
        << Narrow(ChildText(*dialog, kProgressPath));
    EXPECT_TRUE(dialog->Child(IDCANCEL)->IsEnabled());
    // This has to come before the next signal, because the next report replaces the path with
    // another text.
    ExpectToolTipOverPath(probe, *dialog, L"Extracting file to " + firstPath);

    step.Signal();
    EXPECT_TRUE(WaitUntil([&] { return BarPosition(*dialog) == 30; })) << BarPosition(*dialog);
    EXPECT_TRUE(
        WaitUntil([&] { return ChildText(*dialog, kProgressPath) == L"Extracting files from archive..."; }))
        << Narrow(ChildText(*dialog, kProgressPath));

    // The last report reaches the total of 60 bytes: the dialog ends by itself.
    step.Signal();
    EXPECT_TRUE(WaitUntil([&] { return !dialog->Exists(); })) << Narrow(DescribeWindows(probe));
    ExpectExit(probe);
    EXPECT_EQ(Sorted(probe.DebugOutput()), (std::vector<std::wstring>{L"dialog closed", L"worker done"}));
}

TEST(SetupUi, StepProgressCountsToItsTotalWithoutCancel)
{
    Step step;
    ChildProcess probe(Probe(), {.arguments = L"/steps " + step.Name()});
    const auto dialog = WaitForWindow(probe, {.className = L"#32770", .caption = kTitle});
    ASSERT_TRUE(dialog) << Narrow(DescribeWindows(probe));
    EXPECT_TRUE(WaitUntil([&] { return BarPosition(*dialog) == 1; })) << BarPosition(*dialog);
    EXPECT_TRUE(WaitUntil([&] { return ChildText(*dialog, kProgressPath) == L"Unpacking file:a.jar.pack"; }))
        << Narrow(ChildText(*dialog, kProgressPath));
    EXPECT_FALSE(dialog->Child(IDCANCEL)->IsEnabled());
    // Neither Escape nor the close box cancels a dialog whose Cancel is disabled.
    ::PostMessageW(dialog->Handle(), WM_COMMAND, IDCANCEL, 0);
    ::PostMessageW(dialog->Handle(), WM_CLOSE, 0, 0);
    // This wait is meant to run out, so a passing run spends the full second here.
    EXPECT_FALSE(WaitUntil([&] { return !dialog->Exists(); }, 1s));

    step.Signal();
    EXPECT_TRUE(WaitUntil([&] { return !dialog->Exists(); })) << Narrow(DescribeWindows(probe));
    ExpectExit(probe);
}

TEST(SetupUi, CancelEndsTheProgressDialogAndTheWorkerLearnsIt)
{
    ChildProcess probe(Probe(), {.arguments = L"/cancel", .asDebugger = true});
    const auto dialog = WaitForWindow(probe, {.className = L"#32770", .caption = kTitle});
    ASSERT_TRUE(dialog) << Narrow(DescribeWindows(probe));
    ASSERT_TRUE(dialog->Child(IDCANCEL)->Click());
    EXPECT_TRUE(WaitUntil([&] { return !dialog->Exists(); }));
    ExpectExit(probe);
    // "worker cancelled" in place of "worker done" shows that the worker was told of the cancel
    // and did not run to its normal end.
    EXPECT_EQ(Sorted(probe.DebugOutput()), (std::vector<std::wstring>{L"dialog closed", L"worker cancelled"}));
}

TEST(SetupUi, ErrorMessagesShowTheirTextInAnErrorBoxWithTheSetupsTitle)
{
    // Wine's message boxes do not take MB_TOPMOST into their window style, so
    // the topmost box is checked for its text and icon only.
    struct Case {
        const wchar_t* arguments;
        const wchar_t* text;
    } cases[] = {
        {L"/error \"Something failed.\"", L"Something failed."},
        {L"/error-topmost \"On top of everything.\"", L"On top of everything."},
        {L"/errorid 131", L"Windows Installer could not be started."},
        {L"/report 2", L"An error occurred while reading the file."},
        {L"/report 5", L"This archive is corrupted."},
        {L"/report 6", L"This archive has an unsupported version."},
        {L"/report 13", L"An error occurred while extracting."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.arguments));
        ChildProcess probe(Probe(), {.arguments = c.arguments});
        const auto box = WaitForMessageBox(probe);
        ASSERT_TRUE(box) << Narrow(DescribeWindows(probe));
        EXPECT_EQ(box->text, c.text);
        EXPECT_EQ(box->caption, kTitle);
        const MessageBoxIcon icon = IdentifyMessageBoxIcon(*box);
        EXPECT_EQ(icon, MessageBoxIcon::Error) << IconName(icon);
        ASSERT_TRUE(box->Press(IDOK));
        ExpectExit(probe);
    }
}

// A box would stay open until someone pressed its button, and nobody does here, so the exit itself
// shows that codes 0 and 10 opened none.
TEST(SetupUi, ResultCodesWithoutMessageShowNothing)
{
    ChildProcess probe(Probe(), {.arguments = L"/report 0 /report 10 /debug reported", .asDebugger = true});
    ExpectExit(probe);
    EXPECT_EQ(probe.DebugOutput(), (std::vector<std::wstring>{L"reported"}));
}

TEST(SetupUi, DiskSpaceQuestionRepeatsUntilThereIsRoomOrTheUserCancels)
{
    const std::wstring question =
        L"There is not enough space in folder:C:\\\r\nPlease free some space and press Retry or press Cancel to abort "
        L"the installation.";
    // One megabyte is there: Retry ends the question.
    {
        ChildProcess probe(Probe(), {.arguments = L"/diskspace C:\\ 1", .asDebugger = true});
        const auto box = WaitForMessageBox(probe);
        ASSERT_TRUE(box) << Narrow(DescribeWindows(probe));
        EXPECT_EQ(box->text, question);
        EXPECT_EQ(box->caption, kTitle);
        EXPECT_TRUE(box->HasButton(IDRETRY) && box->HasButton(IDCANCEL));
        const MessageBoxIcon icon = IdentifyMessageBoxIcon(*box);
        EXPECT_EQ(icon, MessageBoxIcon::Error) << IconName(icon);
        ASSERT_TRUE(box->Press(IDRETRY));
        ExpectExit(probe);
        EXPECT_EQ(probe.DebugOutput(), (std::vector<std::wstring>{L"disk space: yes"}));
    }
    // An exabyte is not: Retry asks again, Cancel gives up.
    {
        ChildProcess probe(Probe(), {.arguments = L"/diskspace C:\\ 1099511627776", .asDebugger = true});
        const auto first = WaitForMessageBox(probe);
        ASSERT_TRUE(first) << Narrow(DescribeWindows(probe));
        ASSERT_TRUE(first->Press(IDRETRY));
        ASSERT_TRUE(WaitUntil([&] { return !first->window.Exists(); }));
        const auto second = WaitForMessageBox(probe);
        ASSERT_TRUE(second) << Narrow(DescribeWindows(probe));
        EXPECT_EQ(second->text, question);
        ASSERT_TRUE(second->Press(IDCANCEL));
        ExpectExit(probe);
        EXPECT_EQ(probe.DebugOutput(), (std::vector<std::wstring>{L"disk space: no"}));
    }
}

// A window of the test process, in front of everything while it lives.
class ForeignWindow {
public:
    // STATIC is a predefined window class, so nothing has to be registered.
    ForeignWindow()
        : window_(::CreateWindowExW(0, L"STATIC", L"Another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300,
                                    200, nullptr, nullptr, nullptr, nullptr))
    {
        ::SetForegroundWindow(window_);
    }
    ~ForeignWindow() { ::DestroyWindow(window_); }
    HWND Handle() const { return window_; }

private:
    HWND window_;
};

TEST(SetupUi, AnOwnerlessBoxIsOwnedOnlyByAForegroundWindowOfItsOwnProcess)
{
    {
        // The probe opens its own front window first, and the box must take that one as its owner.
        ChildProcess probe(Probe(), {.arguments = L"/box-own-window \"Owned box\""});
        const auto box = WaitForMessageBox(probe);
        ASSERT_TRUE(box) << Narrow(DescribeWindows(probe));
        const auto front = TopLevelWindows(probe.Id(), {.caption = L"Probe front window"});
        ASSERT_EQ(front.size(), 1u) << Narrow(DescribeWindows(probe));
        EXPECT_EQ(::GetWindow(box->window.Handle(), GW_OWNER), front[0].Handle());
        ASSERT_TRUE(box->Press(IDOK));
        ExpectExit(probe);
    }
    {
        // Declared before the probe so that it is in front when the box opens and outlives the
        // probe.
        ForeignWindow foreign;
        // Windows can refuse a change of the foreground window, and without it the rest of this
        // block would prove nothing.
        ASSERT_EQ(::GetForegroundWindow(), foreign.Handle());
        ChildProcess probe(Probe(), {.arguments = L"/box \"Unowned box\""});
        const auto box = WaitForMessageBox(probe);
        ASSERT_TRUE(box) << Narrow(DescribeWindows(probe));
        EXPECT_EQ(box->text, L"Unowned box");
        EXPECT_EQ(::GetWindow(box->window.Handle(), GW_OWNER), nullptr);
        // Owned by another program's window, the box would disable it.
        EXPECT_TRUE(::IsWindowEnabled(foreign.Handle()));
        ASSERT_TRUE(box->Press(IDOK));
        ExpectExit(probe);
    }
}

TEST(SetupUi, QuietRunWritesItsMessagesToTheDebuggerOutputAndShowsNoWindow)
{
    Step step;
    ChildProcess probe(Probe(), {.arguments = L"/quiet /show 220 /error \"Quiet failure.\" /report 2 /report 0 "
                                              L"/diskspace C:\\ 1 /debug end /wait " + step.Name(),
                                 .asDebugger = true});
    // The "end" line comes after every other step, so once it is seen any window they opened would
    // be up. The /wait behind it keeps the probe alive while its windows are listed.
    ASSERT_TRUE(probe.WaitForDebugOutput(L"end", kStateTimeout)) << Narrow(DescribeWindows(probe));
    EXPECT_TRUE(TopLevelWindows(probe.Id()).empty()) << Narrow(DescribeWindows(probe));
    step.Signal();
    ExpectExit(probe);
    // /show 220 and /report 0 add no line. The disk space question counts as cancelled although
    // one megabyte is free, since a quiet run has nobody to press Retry.
    EXPECT_EQ(probe.DebugOutput(), (std::vector<std::wstring>{L"Quiet failure.",
                                                              L"An error occurred while reading the file.",
                                                              L"disk space: no", L"end"}));
}

}  // namespace
