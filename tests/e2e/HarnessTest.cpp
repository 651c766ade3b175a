// The window harness driven against its probe program.
#include "tests/harness/ChildProcess.h"
#include "tests/harness/Wait.h"
#include "tests/harness/Window.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <system_error>

using namespace std::chrono_literals;

namespace {

// Ids of the controls in the probe's window, which must match the probe's own, or Child finds
// nothing and the test stops before it drives any control.
constexpr int kEditId = 100;
constexpr int kCopyId = 101;
constexpr int kLabelId = 102;
constexpr int kOptionId = 103;
constexpr int kUnavailableId = 104;

std::wstring ProbePath()
{
    return ExecutableFolder() + L"\\harness_probe.exe";
}

} // namespace

TEST(HarnessTest, ReadsAndAnswersAMessageBox)
{
    // The word yesno picks the buttons, so the box has IDYES and IDNO but no IDOK.
    ChildProcess probe(ProbePath(), {.arguments = L"/box \"Continue with the probe?\" \"Probe question\" yesno"});

    const auto box = WaitForMessageBox(probe);
    ASSERT_TRUE(box) << "no message box within 10 s; " << DescribeWindows(probe);
    EXPECT_EQ(box->text, L"Continue with the probe?");
    EXPECT_EQ(box->caption, L"Probe question");
    EXPECT_TRUE(box->HasButton(IDYES));
    EXPECT_FALSE(box->HasButton(IDOK));
    // Pressing a button the box lacks must fail and leave the box open, since the next press still
    // has to answer it.
    EXPECT_FALSE(box->Press(IDOK));
    // No is not the default button, so the answer shows the button really pressed.
    ASSERT_TRUE(box->Press(IDNO));
    // The probe exits with the box's answer, so a press of No comes back as IDNO, which is 7.
    EXPECT_EQ(probe.WaitForExit(kStateTimeout), DWORD{IDNO}) << DescribeWindows(probe);

    // A wait gives up as soon as the process has ended.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(WaitForMessageBox(probe));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
}

TEST(HarnessTest, DrivesTheControlsOfAWindow)
{
    // An exit code with the top bit set shows that the full 32 bits come back unsigned; as a
    // signed int it would be negative.
    ChildProcess probe(ProbePath(), {.arguments = L"/window /exit 0x80000001"});

    const auto window = WaitForWindow(probe, {.className = L"HarnessProbe", .caption = L"Harness probe"});
    ASSERT_TRUE(window) << "no probe window within 10 s; " << DescribeWindows(probe);
    // The window is open by now, so an empty result means the caption filter excluded it.
    EXPECT_TRUE(TopLevelWindows(probe.Id(), {.caption = L"Another caption"}).empty());
    EXPECT_FALSE(window->Descendants().empty());

    const auto edit = window->Child(kEditId);
    const auto copy = window->Child(kCopyId);
    const auto label = window->Child(kLabelId);
    const auto option = window->Child(kOptionId);
    const auto unavailable = window->Child(kUnavailableId);
    const auto close = window->Child(IDCANCEL);
    // Each of these is dereferenced below without another check.
    ASSERT_TRUE(edit && copy && label && option && unavailable && close) << DescribeWindows(probe);

    EXPECT_EQ(edit->Text(), L"initial");
    ASSERT_TRUE(edit->SetText(L"typed by the test"));
    ASSERT_TRUE(copy->Click());
    // The label changes in another process, so its text is polled instead of read once after the
    // click.
    EXPECT_TRUE(WaitUntil([&] { return label->Text() == L"Copied: typed by the test"; }))
        << "label says \"" << label->Text() << '"';

    EXPECT_FALSE(option->IsChecked());
    ASSERT_TRUE(option->Click(ClickMethod::ButtonClick));
    EXPECT_TRUE(WaitUntil([&] { return option->IsChecked(); }));

    EXPECT_FALSE(unavailable->IsEnabled());
    // A disabled control refuses the click and reports it, so a test cannot take a click without
    // effect for a real one.
    EXPECT_FALSE(unavailable->Click());

    ASSERT_TRUE(close->Click());
    EXPECT_TRUE(WaitUntil([&] { return !window->Exists(); }));
    EXPECT_EQ(probe.WaitForExit(kStateTimeout), DWORD{0x80000001}) << DescribeWindows(probe);
}

// Wine, like Windows 7, passes OutputDebugStringW text through the ANSI code page:
// the euro sign tells that decoding from a plain widening of the bytes.
TEST(HarnessTest, DebuggerCollectsOutputAndLeavesExceptionsToTheProgram)
{
    ::SetEnvironmentVariableW(L"HARNESS_PROBE_INHERITED", L"from the test");
    ::SetEnvironmentVariableW(L"HARNESS_PROBE_REPLACED", L"old value");
    // The child gets its copy of the environment at the start, so both variables are set before
    // this line and can be cleared right after it. The override's lower-case name must replace the
    // inherited upper-case one, as Windows compares variable names without case.
    ChildProcess probe(ProbePath(),
                       {.arguments = L"/debug \"first line\" /debug \"zweite Zeile \u00FC\u20AC\" /debuga narrow "
                                     L"/env HARNESS_PROBE_INHERITED /env HARNESS_PROBE_REPLACED "
                                     L"/env HARNESS_PROBE_ADDED /raise /exit 0xE0000004",
                        .environment = {{L"harness_probe_replaced", L"new value"},
                                        {L"HARNESS_PROBE_ADDED", L"added value"}},
                        .asDebugger = true});
    ::SetEnvironmentVariableW(L"HARNESS_PROBE_INHERITED", nullptr);
    ::SetEnvironmentVariableW(L"HARNESS_PROBE_REPLACED", nullptr);

    EXPECT_EQ(probe.WaitForExit(kStateTimeout), DWORD{0xE0000004}) << DescribeWindows(probe);
    // Output is expected in the order of the arguments. The last line comes from /raise: it
    // appears only if the debugger passes the exception on to the program's own handler.
    const std::vector<std::wstring> expected = {
        L"first line",
        L"zweite Zeile \u00FC\u20AC",
        L"narrow",
        L"HARNESS_PROBE_INHERITED=from the test",
        L"HARNESS_PROBE_REPLACED=new value",
        L"HARNESS_PROBE_ADDED=added value",
        L"exception reached the program",
    };
    EXPECT_EQ(probe.DebugOutput(), expected);
}

TEST(HarnessTest, DestructorEndsAProcessLeftRunning)
{
    for (const bool asDebugger : {false, true}) {
        SCOPED_TRACE(asDebugger ? "as debugger" : "plain");
        // Declared outside the inner block so that the handle outlives the ChildProcess whose
        // destructor is tested.
        UniqueKernelHandle watch;
        {
            ChildProcess probe(ProbePath(), {.arguments = L"/debug ready /window", .asDebugger = asDebugger});
            ASSERT_TRUE(WaitForWindow(probe, {.className = L"HarnessProbe"})) << DescribeWindows(probe);
            // Output can be read while the process still runs.
            EXPECT_EQ(probe.WaitForDebugOutput(L"ready", 0ms), asDebugger);
            // Opened while the probe runs: an open handle keeps the exit code readable after the
            // process has ended.
            watch.Reset(::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, probe.Id()));
            ASSERT_TRUE(watch);
        }
        // The zero timeout demands that the process has already ended when the destructor returns,
        // not merely been told to end.
        ASSERT_EQ(::WaitForSingleObject(watch.Get(), 0), WAIT_OBJECT_0);
        DWORD code = 0;
        ASSERT_TRUE(::GetExitCodeProcess(watch.Get(), &code));
        // This code tells a forced end from an exit of the probe's own.
        EXPECT_EQ(code, ChildProcess::TerminatedExitCode);
    }
}

TEST(HarnessTest, FailedStartThrowsInBothModes)
{
    const std::wstring missing = ExecutableFolder() + L"\\no_such_probe.exe";
    // The failure must reach the caller as an exception in either mode, not as an object without a
    // process.
    EXPECT_THROW(ChildProcess(missing, {}), std::system_error);
    // The debugger thread must be joined before the exception leaves the constructor.
    EXPECT_THROW(ChildProcess(missing, {.asDebugger = true}), std::system_error);
}
