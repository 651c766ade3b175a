/*
 * Runs Pack200Job over folders of small files and checks which packed jar files are unpacked, what
 * ends the job early and what the step dialog is told. A test fills its work folder, adds a
 * runtime with AddRuntime if the tool should be found, and calls Run with the folders to search.
 * ScriptedSteps logs the calls it gets in their order, and the test takes that log after Run has
 * returned. The last test uses the real dialog and answers its message box from a second thread.
 */
#include "setup/package/Pack200Job.h"

#include "core/PathText.h"
#include "core/SystemPaths.h"
#include "setup/package/ExtractionResults.h"
#include "resources/StringIds.h"
#include "setup/ui/Messages.h"
#include "setup/ui/SetupUi.h"
#include "tests/NarrowText.h"
#include "tests/unit/PackageFixtures.h"
#include "tests/unit/WorkFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace {

TEST(Pack200Names, OnlyAJarEndingBeforeThePackEndingCounts)
{
    // Case does not matter, but both endings must be there, dots included: ".jar.pack" alone
    // counts, while "ajar.pack" has no dot before "jar" and "a.jar.pack.old" goes on after the
    // ending.
    const struct {
        const wchar_t* name;
        bool packed;
    } cases[] = {
        {L"a.jar.pack", true}, {L"A.JAR.PACK", true}, {L"x.y.Jar.Pack", true}, {L".jar.pack", true},
        {L"b.pack", false},    {L"a.jar", false},     {L"a.pack.jar", false},  {L"a.jar.pack.old", false},
        {L"ajar.pack", false}, {L"pack", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsPackedJarName(c.name), c.packed) << Narrow(c.name);
}

// A step dialog that is up at once and writes down what the worker reports;
// it reports a cancel once the given number of files is done.
class ScriptedSteps final : public StepProgress {
public:
    bool PROGRESS_CALL SetCancellable(bool cancellable) override { return cancellable; }
    // Signals the event from SetReadyEvent and returns at once, without a message loop and without
    // waiting for Close, so a caller that waits for the event can go on.
    void PROGRESS_CALL RunModal() override
    {
        if (ready_)
            ::SetEvent(ready_);
    }
    void PROGRESS_CALL SetTotalCount(int count) override { Log(L"count " + std::to_wstring(count)); }
    void PROGRESS_CALL Close() override { Log(L"close"); }
    void PROGRESS_CALL SetFormattedText(const wchar_t* text) override { Log(std::wstring(L"file ") + text); }
    void PROGRESS_CALL Increment() override
    {
        Log(L"step");
        ++done_;
    }
    // With cancelAfter at 1 this is false until the first Increment and true from then on; the
    // default of INT_MAX leaves the job alone.
    bool PROGRESS_CALL IsCancelled() override { return done_ >= cancelAfter; }
    void PROGRESS_CALL SetReadyEvent(HANDLE event) override { ready_ = event; }

    // Moving the lines out empties the log, so a test takes it once and keeps the result.
    std::vector<std::wstring> TakeLog()
    {
        std::lock_guard lock(mutex_);
        return std::move(log_);
    }

    int cancelAfter = INT_MAX;

private:
    void Log(std::wstring line)
    {
        std::lock_guard lock(mutex_);
        log_.push_back(std::move(line));
    }

    std::mutex mutex_;
    std::vector<std::wstring> log_;
    // Belongs to the caller of SetReadyEvent and is not closed here; while it is null, RunModal
    // signals nothing.
    HANDLE ready_ = nullptr;
    // Atomic, as Increment and IsCancelled may come from different threads; the mutex does the
    // same for the log.
    std::atomic<int> done_{0};
};

// Quiet, so that the messages go to the debugger output. No Java runtime is
// installed here: the only one is the stand-in that a test puts into a
// folder's "jre".
class Pack200JobTest : public WorkFolder {
protected:
    // The destructor sets this back to true, whatever a test made of it in between.
    Pack200JobTest() { UiEnabled = false; }
    ~Pack200JobTest() override { UiEnabled = true; }

    void AddRuntime(const std::wstring& folder) const
    {
        MakeFolder(folder + L"\\jre");
        MakeFolder(folder + L"\\jre\\bin");
        // The tool has to stand beside the test program; it is copied to the place below "jre"
        // where the job looks for it.
        const std::wstring tool = GetParentFolder(GetModuleFilePath()) + L"\\unpack200.exe";
        // A failed ASSERT in a helper leaves only the helper, so the calling test still goes on.
        ASSERT_TRUE(::CopyFileW(tool.c_str(), At(folder + L"\\jre\\bin\\unpack200.exe").c_str(), FALSE));
    }

    std::string Read(const std::wstring& relative) const { return ReadWholeFile(At(relative)); }
};

TEST_F(Pack200JobTest, WithoutPackedJarFilesNoRuntimeIsLookedFor)
{
    MakeFolder(L"first");
    MakeFile(L"first\\b.pack");
    MakeFile(L"first\\c.jar");
    // Looking would fail: there is no runtime to find.
    EXPECT_EQ(Pack200Job({At(L"first")}).Run(nullptr), ExtractionResult::Done);
    // An empty list of folders is a finished job too, not an error.
    EXPECT_EQ(Pack200Job({}).Run(nullptr), ExtractionResult::Done);
    EXPECT_FALSE(Pack200Job({}).FindUnpack200());
}

TEST_F(Pack200JobTest, EveryPackedJarFileIsUnpackedWithTheRuntimeOfTheFirstFolder)
{
    for (const wchar_t* folder : {L"first", L"first\\sub", L"second"})
        MakeFolder(folder);
    AddRuntime(L"first");
    MakeFile(L"first\\a.jar.pack", "a");
    MakeFile(L"first\\b.pack", "b");
    MakeFile(L"first\\sub\\A.JAR.PACK", "upper");
    MakeFile(L"second\\d.jar.pack", "d");
    ScriptedSteps steps;
    // One folder comes without a closing backslash and one with it; the path logged for the second
    // still has a single one.
    EXPECT_EQ(Pack200Job({At(L"first"), At(L"second\\")}).Run(&steps), ExtractionResult::Done);
    // Each packed file is replaced by its jar, which keeps the case of the name. "b.pack" stays,
    // since ".jar" does not come before its ending.
    EXPECT_EQ(FolderTree(root), (std::vector<std::wstring>{L"first", L"first\\a.jar", L"first\\b.pack", L"first\\jre",
                                                           L"first\\jre\\bin", L"first\\jre\\bin\\unpack200.exe",
                                                           L"first\\sub", L"first\\sub\\A.JAR", L"second",
                                                           L"second\\d.jar"}));
    EXPECT_EQ(Read(L"first\\a.jar"), "a");
    EXPECT_EQ(Read(L"first\\sub\\A.JAR"), "upper");
    const std::vector<std::wstring> log = steps.TakeLog();
    // One count line, a file line and a step line for each of three files, and the close: 1 + 3 *
    // 2 + 1 = 8. Index 5 is thus the name of the third file.
    ASSERT_EQ(log.size(), 8u);
    EXPECT_EQ(log.front(), L"count 3");
    EXPECT_EQ(log[5], L"file " + At(L"second\\d.jar.pack"));
    EXPECT_EQ(log.back(), L"close");
}

TEST_F(Pack200JobTest, AFileTheToolCannotUnpackEndsTheJobAndTheFilesAfterItStayPacked)
{
    MakeFolder(L"first");
    MakeFolder(L"second");
    AddRuntime(L"first");
    MakeFile(L"first\\bad.jar.pack", "corrupt");
    // Left by an earlier run in a kept folder: it must not pass for the tool's work.
    MakeFile(L"first\\bad.jar", "old");
    MakeFile(L"second\\good.jar.pack", "good");
    // The folders are worked through in the order given, so the failure in "first" comes before
    // "good.jar.pack" is reached.
    EXPECT_EQ(Pack200Job({At(L"first"), At(L"second")}).Run(nullptr), ExtractionResult::LibraryFailed);
    // The old jar is gone although nothing took its place, while the packed file is kept.
    EXPECT_FALSE(Exists(At(L"first\\bad.jar")));
    EXPECT_TRUE(Exists(At(L"first\\bad.jar.pack")));
    EXPECT_TRUE(Exists(At(L"second\\good.jar.pack")));
}

TEST_F(Pack200JobTest, WithoutARuntimeNothingIsUnpacked)
{
    MakeFolder(L"first");
    MakeFile(L"first\\a.jar.pack");
    ScriptedSteps steps;
    EXPECT_EQ(Pack200Job({At(L"first")}).Run(&steps), ExtractionResult::LibraryFailed);
    EXPECT_TRUE(Exists(At(L"first\\a.jar.pack")));
    // The count is reported even though no runtime turns up, no file line follows it, and the
    // dialog is closed on this way out as well.
    EXPECT_EQ(steps.TakeLog(), (std::vector<std::wstring>{L"count 1", L"close"}));
}

TEST_F(Pack200JobTest, CancelAfterTheFirstOfThreeLeavesTheOthersPacked)
{
    MakeFolder(L"first");
    AddRuntime(L"first");
    for (const wchar_t* name : {L"first\\a.jar.pack", L"first\\b.jar.pack", L"first\\c.jar.pack"})
        MakeFile(name);
    ScriptedSteps steps;
    // IsCancelled turns true with the first step, so the job stops between two files: the finished
    // one stays unpacked and the others are not begun.
    steps.cancelAfter = 1;
    EXPECT_EQ(Pack200Job({At(L"first")}).Run(&steps), ExtractionResult::JarUnpackCancelled);
    // Only the numbers of files are compared, so the test does not depend on which of the three is
    // taken first.
    const std::vector<std::wstring> files = FolderTree(At(L"first"));
    EXPECT_EQ(std::count_if(files.begin(), files.end(), [](const auto& name) { return name.ends_with(L".jar"); }), 1);
    EXPECT_EQ(std::count_if(files.begin(), files.end(), [](const auto& name) { return name.ends_with(L".pack"); }), 2);
    const std::vector<std::wstring> log = steps.TakeLog();
    // Count, file, step and close: a second file line would mean that the cancel came too late.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[2], L"step");
    EXPECT_EQ(log[3], L"close");
}

// Callback for EnumWindows. It passes over windows of other processes, hidden ones and those
// without a control 0xFFFF; the first that is left goes into the HWND that found points to, and
// FALSE ends the search.
BOOL CALLBACK FindMessageBox(HWND window, LPARAM found)
{
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    if (process != ::GetCurrentProcessId() || !::IsWindowVisible(window) || !::GetDlgItem(window, 0xFFFF))
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

TEST_F(Pack200JobTest, ItsMessageIsOwnedByTheStepDialog)
{
    // The fixture has turned messages off, but this test needs a real box on the screen.
    UiEnabled = true;
    MakeFolder(L"first");
    MakeFile(L"first\\a.jar.pack");
    bool ownerIsStepDialog = false;
    // Run does not return while its message box is open, so another thread has to find and close
    // it. 1500 tries with 20 ms between them give the box about 30 seconds to appear; after that
    // the flag simply stays false.
    std::thread answer([&] {
        HWND box = nullptr;
        for (int tries = 0; tries < 1500 && !box; ++tries) {
            ::EnumWindows(FindMessageBox, reinterpret_cast<LPARAM>(&box));
            ::Sleep(20);
        }
        if (!box)
            return;
        // The step dialog is known by its progress bar. The owner is read before OK is posted,
        // while the box still exists.
        ownerIsStepDialog = ::GetDlgItem(::GetWindow(box, GW_OWNER), IDC_PROGRESS_BAR) != nullptr;
        ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    SetupUi ui;
    // No runtime: the message that one is needed.
    EXPECT_EQ(Pack200Job({At(L"first")}).Run(ui.GetProgress().steps), ExtractionResult::LibraryFailed);
    // The thread writes to the flag by reference, so it must have ended before the flag is read or
    // goes out of scope.
    answer.join();
    EXPECT_TRUE(ownerIsStepDialog);
}

}  // namespace
