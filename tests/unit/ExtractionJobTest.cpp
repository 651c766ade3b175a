/*
 * Checks how an extraction job talks to its progress dialog, from the first total to completion,
 * cancellation or a refused request for disk space. Most tests open a fixture package, extract it
 * with RecordingProgress in place of the dialog and compare the log it kept with the job's result
 * and the files on disk. The last two run the real dialog from SetupUi instead, to show that it
 * ends by itself and that its Cancel button stops the copy.
 */
#include "setup/ExtractionJob.h"

#include "setup/ExtractionResults.h"
#include "setup/ProgressDialog.h"
#include "setup/SfxArchive.h"
#include "tests/unit/PackageFixtures.h"
#include "tests/unit/WorkFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace {

// A progress dialog that ends as soon as it is up and writes down what the
// worker reports; cancelled once the bytes of an item reach a mark.
class RecordingProgress final : public ProgressReporter, public DiskSpacePrompt {
public:
    int PROGRESS_CALL SetTotal(std::uint64_t bytes) override
    {
        Log(L"total " + std::to_wstring(bytes));
        return 0;
    }
    bool PROGRESS_CALL SetCancellable(bool cancellable) override { return cancellable; }
    // Returns at once instead of running a message loop. The line is logged before the event is
    // set, so "modal" stands ahead of anything a worker waiting for that event reports.
    void PROGRESS_CALL RunModal() override
    {
        Log(L"modal");
        if (ready_)
            ::SetEvent(ready_);
    }
    void PROGRESS_CALL Close() override { Log(L"close"); }
    void PROGRESS_CALL SetReadyEvent(HANDLE event) override { ready_ = event; }
    void PROGRESS_CALL SetFileText(const wchar_t* text) override { Log(std::wstring(L"file ") + text); }
    void PROGRESS_CALL SetTextOverride(const wchar_t*) override {}
    void PROGRESS_CALL NextItem(std::uint64_t bytes) override { Log(L"item " + std::to_wstring(bytes)); }
    // The count is a running total within the current item, not a chunk size and not the progress
    // of the whole job, so cancelAt is measured against one item. True tells the job to stop, and
    // once set the flag stays set for later calls.
    bool PROGRESS_CALL Advance(std::uint64_t bytes) override
    {
        Log(L"advance " + std::to_wstring(bytes));
        if (bytes >= cancelAt)
            cancelled_ = true;
        return cancelled_;
    }
    bool PROGRESS_CALL IsCancelled() override { return cancelled_; }
    bool PROGRESS_CALL AskForSpace(const wchar_t* folder, std::uint64_t bytes) override
    {
        Log(std::wstring(L"space ") + folder + L' ' + std::to_wstring(bytes));
        return spaceAnswer;
    }

    std::vector<std::wstring> TakeLog()
    {
        std::lock_guard lock(mutex_);
        return std::move(log_);
    }

    // The default is out of reach of real file sizes, so nothing is cancelled unless a test lowers
    // it.
    std::uint64_t cancelAt = UINT64_MAX;
    bool spaceAnswer = false;

private:
    void Log(std::wstring line)
    {
        // Reports may come from the worker while another thread runs the dialog, so each access to
        // the log takes the lock.
        std::lock_guard lock(mutex_);
        log_.push_back(std::move(line));
    }

    std::mutex mutex_;
    std::vector<std::wstring> log_;
    HANDLE ready_ = nullptr;
    std::atomic<bool> cancelled_{false};
};

class ExtractionJobTest : public WorkFolder {
protected:
    void OpenPackage(const wchar_t* name)
    {
        archive.SetPackagePath(PackageFixture(name));
        archive.SetExtractionFolder(At(L"x"));
        ASSERT_EQ(archive.Open(), ExtractionResult::Done);
    }

    std::wstring Shown(const std::wstring& name) const { return At(L"x\\" + name); }
    // Reads the size from the opened archive, so OpenPackage has to come first.
    std::wstring Size(std::size_t index) const { return std::to_wstring(archive.Entries()[index].record.size); }

    SfxArchive archive;
};

TEST_F(ExtractionJobTest, TheWorkerReportsEveryEntryAndEveryChunkOnceTheDialogIsUp)
{
    OpenPackage(L"roundtrip");
    RecordingProgress progress;
    ASSERT_EQ(archive.ExtractAll({&progress, &progress, nullptr}), ExtractionResult::Done);
    // The 200003 bytes of data1.cab show the chunking: three chunks of 65536 bytes reach 196608,
    // and a last one of 3395 completes the item. Each of the other entries is done in a single
    // advance. No "close" is expected, because a job that completes leaves the dialog to end by
    // itself.
    EXPECT_EQ(progress.TakeLog(),
              (std::vector<std::wstring>{
                  L"total " + std::to_wstring(archive.SumEntrySizes({1, 2, 3, 6})),
                  L"modal",
                  L"item " + Size(1), L"file " + Shown(L"product.msi"), L"advance " + Size(1),
                  L"item " + Size(2), L"file " + Shown(L"prereq\\setup.exe"), L"advance " + Size(2),
                  // An empty entry reports too, so that a dialog with nothing to wait for ends.
                  L"item 0", L"file " + Shown(L"prereq\\empty.txt"), L"advance 0",
                  L"item 200003", L"file " + Shown(L"cabs\\data1.cab"),
                  L"advance 65536", L"advance 131072", L"advance 196608", L"advance 200003",
              }));
}

TEST_F(ExtractionJobTest, ACancelledCopyDeletesItsPartialFileAndClosesTheDialog)
{
    OpenPackage(L"roundtrip");
    RecordingProgress progress;
    // The size of one full chunk. The smaller entries before data1.cab never reach it, so the
    // cancellation falls on the first chunk of that file, with more of it still to copy.
    progress.cancelAt = 65536;
    EXPECT_EQ(archive.ExtractAll({&progress, &progress, nullptr}), ExtractionResult::Cancelled);
    const std::vector<std::wstring> log = progress.TakeLog();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], L"advance 65536");
    EXPECT_EQ(log.back(), L"close");
    EXPECT_FALSE(Exists(At(L"x\\cabs\\data1.cab")));
    EXPECT_FALSE(archive.Entries()[6].extracted);
    // The entries before it are done and stay marked.
    for (std::size_t i : {1, 2, 3})
        EXPECT_TRUE(archive.Entries()[i].extracted) << i;
}

// The three cases are no prompt at all, a prompt that refuses and a prompt that agrees. The first
// two must give the same result, and only the last may produce the file. The cases share one
// folder, so the successful one comes last: a file left by it could otherwise upset the Exists
// check of a failing case.
TEST_F(ExtractionJobTest, WithoutRoomTheUserIsAskedAndARefusalEndsTheJob)
{
    struct Case {
        bool withPrompt;
        bool answer;
        int result;
    } cases[] = {
        {false, false, ExtractionResult::NoDiskSpace},
        {true, false, ExtractionResult::NoDiskSpace},
        {true, true, ExtractionResult::Done},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.withPrompt) + std::to_string(c.answer));
        SfxArchive archive;
        archive.SetPackagePath(PackageFixture(L"roundtrip"));
        archive.SetExtractionFolder(At(L"x"));
        ASSERT_EQ(archive.Open(), ExtractionResult::Done);
        // Replaces the check of the real disk, so the outcome does not depend on the machine that
        // runs the test.
        archive.hasEnoughDiskSpace = [](const std::wstring&, std::uint64_t) { return false; };
        RecordingProgress progress;
        progress.spaceAnswer = c.answer;
        const ExtractedPath msi = archive.ExtractMsi({&progress, c.withPrompt ? &progress : nullptr, nullptr});
        EXPECT_EQ(msi.result, c.result);
        EXPECT_EQ(Exists(msi.path), c.result == ExtractionResult::Done);
        const std::vector<std::wstring> log = progress.TakeLog();
        // Only the package's own size is asked for, since ExtractMsi needs entry 1 alone. The
        // folder is given with its trailing backslash.
        const std::wstring question = L"space " + At(L"x\\") + L' ' + std::to_wstring(archive.Entries()[1].record.size);
        EXPECT_EQ(std::count(log.begin(), log.end(), question), c.withPrompt ? 1 : 0);
        // The job closes the dialog itself only when it fails.
        EXPECT_EQ(std::count(log.begin(), log.end(), L"close"), c.result == ExtractionResult::Done ? 0 : 1);
    }
}

TEST_F(ExtractionJobTest, TheProgressDialogEndsByItselfAtTheTotalEvenWhenItIsZero)
{
    for (const wchar_t* name : {L"roundtrip", L"empty"}) {
        SCOPED_TRACE(Narrow(name));
        SfxArchive archive;
        archive.SetPackagePath(PackageFixture(name));
        // A folder for each package, so that files from the first cannot satisfy the check on the
        // second.
        archive.SetExtractionFolder(At(name));
        ASSERT_EQ(archive.Open(), ExtractionResult::Done);
        SetupUi ui;
        EXPECT_EQ(archive.ExtractAll(ui.GetProgress()), ExtractionResult::Done);
        EXPECT_TRUE(Exists(archive.ExtractMsi({}).path));
    }
}

// Asks for room only to press Cancel on the dialog, then lets the copy go on.
class CancellingPrompt final : public DiskSpacePrompt {
public:
    explicit CancellingPrompt(ProgressDialog& dialog) : dialog_(dialog) {}
    // The click is posted, so it is handled by the dialog's own message loop. The wait, at most
    // 500 times 20 ms or ten seconds, holds the job here until the dialog has registered it.
    // Answering true then allows the copy, which leaves the cancellation as the only reason to
    // stop.
    bool PROGRESS_CALL AskForSpace(const wchar_t*, std::uint64_t) override
    {
        ::PostMessageW(dialog_.Handle(), WM_COMMAND, IDCANCEL, 0);
        for (int tries = 0; tries < 500 && !dialog_.IsCancelled(); ++tries)
            ::Sleep(20);
        return true;
    }

private:
    ProgressDialog& dialog_;
};

TEST_F(ExtractionJobTest, CancelInTheProgressDialogStopsTheCopyBeforeItsFirstChunk)
{
    OpenPackage(L"roundtrip");
    // Forces the job to ask for space, which is what brings CancellingPrompt into play before any
    // byte is copied.
    archive.hasEnoughDiskSpace = [](const std::wstring&, std::uint64_t) { return false; };
    SetupUi ui;
    auto& dialog = static_cast<ProgressDialog&>(*ui.GetProgress().reporter);
    CancellingPrompt prompt(dialog);
    EXPECT_EQ(archive.ExtractAll({&dialog, &prompt, nullptr}), ExtractionResult::Cancelled);
    EXPECT_TRUE(FolderTree(At(L"x")).empty());
    EXPECT_FALSE(archive.Entries()[1].extracted);
}

}  // namespace
