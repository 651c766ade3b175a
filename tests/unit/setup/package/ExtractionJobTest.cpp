/*
 * Extracts package fixtures through SfxArchive and checks the result codes, the files left on
 * disk, the extracted marks and the order of progress reports. RecordingProgress takes the place
 * of the dialog and turns the calls into one log, which a test takes once the extraction has
 * returned. Two tests use the real dialog of SetupUi to show that it closes and can cancel. For
 * packages with embedded archives, MarkingArchive writes its marks into the same log, so their
 * order relative to the reports can be compared.
 */
#include "setup/package/ExtractionJob.h"

#include "setup/package/ExtractionResults.h"
#include "setup/package/SfxArchive.h"
#include "setup/ui/ProgressDialog.h"
#include "tests/harness/Wait.h"
#include "tests/unit/PackageFixtures.h"
#include "tests/unit/WorkFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <stdexcept>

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
    // Signals that the dialog is up and returns at once, where a real dialog would stay until it
    // is closed. The line is logged before the event is set.
    void PROGRESS_CALL RunModal() override
    {
        Log(L"modal");
        if (ready_)
            ::SetEvent(ready_);
    }
    void PROGRESS_CALL Close() override { Log(L"close"); }
    // The event is borrowed and not closed here. It has to be handed over before RunModal, which
    // otherwise has nothing to signal.
    void PROGRESS_CALL SetReadyEvent(HANDLE event) override { ready_ = event; }
    void PROGRESS_CALL SetFileText(const wchar_t* text) override { Log(std::wstring(L"file ") + text); }
    // Left out of the log, so an override does not disturb the exact comparisons below.
    void PROGRESS_CALL SetTextOverride(const wchar_t*) override {}
    void PROGRESS_CALL NextItem(std::uint64_t bytes) override { Log(L"item " + std::to_wstring(bytes)); }
    // The number is the running count within the current item, not the size of the last chunk. The
    // report is logged before a failure or a cancellation, so the log also shows the call that
    // caused it. A result of true tells the caller to stop, and stays true from then on.
    bool PROGRESS_CALL Advance(std::uint64_t bytes) override
    {
        Log(L"advance " + std::to_wstring(bytes));
        if (failAdvance)
            throw std::runtime_error("the dialog failed");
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

    // Moves the log out and leaves an empty one behind, so a test calls it once, after the
    // extraction has ended.
    std::vector<std::wstring> TakeLog()
    {
        std::lock_guard lock(mutex_);
        return std::move(log_);
    }

    // Locked because the worker and the thread showing the dialog may both write. MarkingArchive
    // writes here as well.
    void Log(std::wstring line)
    {
        std::lock_guard lock(mutex_);
        log_.push_back(std::move(line));
    }

    // No real item reaches this count, so a test that leaves it alone is not cancelled.
    std::uint64_t cancelAt = UINT64_MAX;
    bool spaceAnswer = false;
    bool failAdvance = false;

private:
    std::mutex mutex_;
    std::vector<std::wstring> log_;
    HANDLE ready_ = nullptr;
    // Atomic because it is set and read outside the mutex, possibly on different threads.
    std::atomic<bool> cancelled_{false};
};

class ExtractionJobTest : public WorkFolder {
protected:
    // ASSERT_EQ needs a function that returns nothing, hence the void helper working on a member.
    void OpenPackage(const wchar_t* name)
    {
        archive.SetPackagePath(PackageFixture(name));
        archive.SetExtractionFolder(At(L"x"));
        ASSERT_EQ(archive.Open(), ExtractionResult::Done);
    }

    std::wstring Shown(const std::wstring& name) const { return At(L"x\\" + name); }
    std::wstring Size(std::size_t index) const { return std::to_wstring(archive.Entries()[index].record.size); }

    SfxArchive archive;
};

// The worker does not wait for the dialog: the copy goes on while it opens.
TEST_F(ExtractionJobTest, TheWorkerReportsEveryEntryAndEveryChunkAndClosesTheDialog)
{
    OpenPackage(L"roundtrip");
    RecordingProgress progress;
    ASSERT_EQ(archive.ExtractAll({&progress, &progress, nullptr}), ExtractionResult::Done);
    std::vector<std::wstring> log = progress.TakeLog();
    // Where this line falls depends on how the two threads run, so it is found and removed before
    // the rest is compared in exact order.
    const auto modal = std::find(log.begin(), log.end(), L"modal");
    ASSERT_NE(modal, log.end());
    log.erase(modal);
    // Entries 1, 2, 3 and 6 are reported, and the total is the sum of just those. The cabinet's
    // 2097155 bytes are two chunks of 1048576 and a remainder of 3, which gives its three
    // advances.
    EXPECT_EQ(log,
              (std::vector<std::wstring>{
                  L"total " + std::to_wstring(archive.SumEntrySizes({1, 2, 3, 6})),
                  L"item " + Size(1), L"file " + Shown(L"product.msi"), L"advance " + Size(1),
                  L"item " + Size(2), L"file " + Shown(L"prereq\\setup.exe"), L"advance " + Size(2),
                  // An empty entry reports too, so that a dialog with nothing to wait for ends.
                  L"item 0", L"file " + Shown(L"prereq\\empty.txt"), L"advance 0",
                  L"item 2097155", L"file " + Shown(L"cabs\\data1.cab"),
                  L"advance 1048576", L"advance 2097152", L"advance 2097155",
                  // Once the job is done, whatever the progress reached.
                  L"close",
              }));
}

TEST_F(ExtractionJobTest, ACancelledCopyDeletesItsPartialFileAndClosesTheDialog)
{
    OpenPackage(L"roundtrip");
    RecordingProgress progress;
    // The mark equals the first full chunk, so the copy of the cabinet is stopped after one of its
    // three reports.
    progress.cancelAt = 1048576;
    EXPECT_EQ(archive.ExtractAll({&progress, &progress, nullptr}), ExtractionResult::Cancelled);
    const std::vector<std::wstring> log = progress.TakeLog();
    ASSERT_GE(log.size(), 2u);
    // No further chunk is reported after the one that cancelled.
    EXPECT_EQ(log[log.size() - 2], L"advance 1048576");
    EXPECT_EQ(log.back(), L"close");
    EXPECT_FALSE(Exists(At(L"x\\cabs\\data1.cab")));
    EXPECT_FALSE(archive.Entries()[6].extracted);
    // The entries before it are done and stay marked.
    for (std::size_t i : {1, 2, 3})
        EXPECT_TRUE(archive.Entries()[i].extracted) << i;
}

TEST_F(ExtractionJobTest, WithoutRoomTheUserIsAskedOnceForTheWholeExtractionAndARefusalEndsIt)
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
        // Hides the archive of the fixture, so each case starts with entries that are not yet
        // marked.
        SfxArchive archive;
        archive.SetPackagePath(PackageFixture(L"roundtrip"));
        archive.SetExtractionFolder(At(L"x"));
        ASSERT_EQ(archive.Open(), ExtractionResult::Done);
        // Replaces the check of free space with one that says no, so the result does not depend on
        // the disk.
        archive.hasEnoughDiskSpace = [](const std::wstring&, std::uint64_t) { return false; };
        RecordingProgress progress;
        progress.spaceAnswer = c.answer;
        // Without a prompt there is nobody to ask, and the extraction ends just as it does after a
        // refusal.
        const ExtractedPath msi = archive.ExtractMsi({&progress, c.withPrompt ? &progress : nullptr, nullptr});
        EXPECT_EQ(msi.result, c.result);
        EXPECT_EQ(Exists(msi.path), c.result == ExtractionResult::Done);
        const std::vector<std::wstring> log = progress.TakeLog();
        // Asked once, for all the entries of the extraction.
        std::uint64_t groupBytes = 0;
        // ExtractMsi covers the entries of the main group, so the question must name the sum of
        // those and not of the whole package.
        for (const SfxFileEntry& entry : archive.Entries())
            groupBytes += entry.record.group == SfxGroup::Main ? entry.record.size : 0;
        const std::wstring question = L"space " + At(L"x\\") + L' ' + std::to_wstring(groupBytes);
        EXPECT_EQ(std::count(log.begin(), log.end(), question), c.withPrompt ? 1 : 0);
        // The dialog is closed once even when nothing was copied.
        EXPECT_EQ(std::count(log.begin(), log.end(), L"close"), 1);
    }
}

// The real dialog ends when the job has ended, whether the reported progress
// reached the total or not.
TEST_F(ExtractionJobTest, TheProgressDialogEndsWithTheJob)
{
    const struct {
        const wchar_t* package;
        int result;
        bool pack200;
    } cases[] = {
        {L"roundtrip", ExtractionResult::Done, false},
        {L"empty", ExtractionResult::Done, false},
        {L"compressed_0", ExtractionResult::Done, false},
        {L"compressed_two_0", ExtractionResult::Done, false},
        // The library's progress stops short of the total it announced.
        {L"compressed_2", ExtractionResult::Done, false},
        {L"compressed_jars", ExtractionResult::Done, true},
        {L"compressed_3", ExtractionResult::LibraryFailed, false},
        {L"compressed_5", ExtractionResult::Cancelled, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.package));
        SfxArchive archive;
        archive.SetPackagePath(PackageFixture(c.package));
        // Each package unpacks into a folder of its own name, so a file from an earlier case
        // cannot satisfy the check of the MSI.
        archive.SetExtractionFolder(At(c.package));
        ASSERT_EQ(archive.Open(), ExtractionResult::Done);
        archive.pack200 = c.pack200;
        SetupUi ui;
        // That this call returns is the check of the dialog: one left open would keep the test
        // from going on.
        EXPECT_EQ(archive.ExtractAll(ui.GetProgress()), c.result);
        if (c.result == ExtractionResult::Done) {
            // Asks for the path without any progress reporter, after ExtractAll has done its work.
            EXPECT_TRUE(Exists(archive.ExtractMsi({}).path));
        }
    }
}

// Asks for room only to press Cancel on the dialog, then lets the copy go on.
class CancellingPrompt final : public DiskSpacePrompt {
public:
    // The dialog is held by reference and must outlive the prompt.
    explicit CancellingPrompt(ProgressDialog& dialog) : dialog_(dialog) {}
    bool PROGRESS_CALL AskForSpace(const wchar_t*, std::uint64_t) override
    {
        ::PostMessageW(dialog_.Handle(), WM_COMMAND, IDCANCEL, 0);
        // The message is posted and handled later on the dialog's thread. Without this wait the
        // answer could come back first and the copy could begin before the cancellation is seen.
        WaitUntil([&] { return dialog_.IsCancelled(); });
        return true;
    }

private:
    ProgressDialog& dialog_;
};

TEST_F(ExtractionJobTest, CancelInTheProgressDialogStopsTheCopyBeforeItsFirstChunk)
{
    OpenPackage(L"roundtrip");
    // Saying that there is no room forces the question, which is the moment the prompt uses to
    // press Cancel.
    archive.hasEnoughDiskSpace = [](const std::wstring&, std::uint64_t) { return false; };
    SetupUi ui;
    // The cast relies on SetupUi handing out a ProgressDialog as its reporter.
    auto& dialog = static_cast<ProgressDialog&>(*ui.GetProgress().reporter);
    CancellingPrompt prompt(dialog);
    EXPECT_EQ(archive.ExtractAll({&dialog, &prompt, nullptr}), ExtractionResult::Cancelled);
    // Not even an empty file or a subfolder may be left, which shows that the stop came before the
    // first entry was created.
    EXPECT_TRUE(FolderTree(At(L"x")).empty());
    EXPECT_FALSE(archive.Entries()[1].extracted);
}

}  // namespace

namespace {

// Writes down each archive marked extracted, in order with the progress reports.
class MarkingArchive final : public SfxArchive {
public:
    // The reporter is held by reference, so it must be declared before the archive and outlive it.
    explicit MarkingArchive(RecordingProgress& progress) : progress_(progress) {}
    // Logs first, then lets the base class do the real marking. The index is cast to int so that
    // the largest index value, used for an archive that is no entry, appears as -1.
    void MarkExtracted(std::size_t index, bool done) override
    {
        progress_.Log(L"mark " + std::to_wstring(static_cast<int>(index)) + L' ' + std::to_wstring(done));
        SfxArchive::MarkExtracted(index, done);
    }

private:
    RecordingProgress& progress_;
};

class CompressedExtraction : public WorkFolder {
protected:
    // Holds copies of what the tests need, since the archive is destroyed before they look at it.
    struct Run {
        ExtractedPath msi;
        std::vector<std::wstring> log;
        std::vector<bool> extracted;
    };

    // Extracts the MSI of the package into the folder "x", which it leaves as
    // the archive's destruction does; the library copied there goes with it.
    Run ExtractMsi(const wchar_t* package, bool pack200 = false)
    {
        // Declared outside the inner block because the archive still refers to it while it is
        // being destroyed.
        RecordingProgress progress;
        Run run;
        {
            MarkingArchive archive(progress);
            archive.SetPackagePath(PackageFixture(package));
            archive.SetExtractionFolder(At(L"x"));
            // Keeps the unpacked files when the archive is destroyed, so tests can read them
            // afterwards.
            archive.keepMode = SfxKeepMode::KeepMain;
            archive.pack200 = pack200;
            EXPECT_EQ(archive.Open(), ExtractionResult::Done);
            run.msi = archive.ExtractMsi({&progress, &progress, nullptr});
            for (const SfxFileEntry& entry : archive.Entries())
                run.extracted.push_back(entry.extracted);
        }
        // Checked after the block, as the copied library goes away with the archive even though
        // the other files stay.
        EXPECT_FALSE(Exists(At(L"x\\xlib.dll")));
        run.log = progress.TakeLog();
        return run;
    }

    std::string Read(const std::wstring& relative) const { return ReadWholeFile(At(relative)); }
};

TEST_F(CompressedExtraction, TheLibrarysAnswerDecidesTheResult)
{
    // The number at the end of compressed_0 to compressed_5 is the answer the library gives. The
    // answer 3 becomes LibraryFailed, 5 becomes Cancelled, and 0, 1 and 2 count as success.
    const struct {
        const wchar_t* package;
        int result;
        // What the library announces beyond the files.
        std::size_t extraTotal = 0;
    } cases[] = {
        {L"compressed_0", ExtractionResult::Done},
        // Any answer but 3 and 5 is success.
        {L"compressed_1", ExtractionResult::Done},
        {L"compressed_2", ExtractionResult::Done, 4096},
        {L"compressed_delta", ExtractionResult::Done},
        {L"compressed_3", ExtractionResult::LibraryFailed},
        {L"compressed_5", ExtractionResult::Cancelled},
        // The library refuses an archive that names a file outside the destination.
        {L"compressed_hostile", ExtractionResult::LibraryFailed},
    };
    const std::string cabinet = PackageContent(L"cabinet.bin");
    const std::string msi = PackageContent(L"product.msi");
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.package));
        const Run run = ExtractMsi(c.package);
        EXPECT_EQ(run.msi.result, c.result);
        // The path is returned in every case, also after a failure, so a caller must look at the
        // result before using it.
        EXPECT_EQ(run.msi.path, L"\\\\?\\" + At(L"x\\main.msi"));
        const bool done = c.result == ExtractionResult::Done;
        // A failed or cancelled archive must not be marked, or it would be taken for unpacked.
        EXPECT_EQ(std::count(run.log.begin(), run.log.end(), L"mark 1 1"), done ? 1 : 0);
        // The job closes the dialog it opened, also after a success; a
        // failure before the job leaves none to close.
        const auto opened = std::count(run.log.begin(), run.log.end(), L"modal");
        EXPECT_EQ(std::count(run.log.begin(), run.log.end(), L"close"), opened);
        if (done) {
            // The total comes first and counts the unpacked sizes. For compressed_2 it is 4096
            // bytes larger than the two files together, and the extraction must still succeed.
            EXPECT_EQ(run.log.front(), L"total " + std::to_wstring(msi.size() + cabinet.size() + c.extraTotal));
            EXPECT_EQ(Read(L"x\\main.msi"), msi);
            EXPECT_EQ(Read(L"x\\cabs\\data.cab"), cabinet);
        }
        // This would lie beside the destination folder, where the hostile archive tries to write.
        EXPECT_FALSE(Exists(At(L"outside.txt")));
        // The cases share the folder "x", so files of one must not be found by the next.
        DeleteFolderContents(root);
    }
}

TEST_F(CompressedExtraction, EachEmbeddedArchiveIsMarkedOnceItIsUnpacked)
{
    const std::wstring second = At(L"x\\more\\second.pkg");
    const Run run = ExtractMsi(L"compressed_two_0");
    ASSERT_EQ(run.msi.result, ExtractionResult::Done);
    // Gives the position of a line in the log, or the end if it is missing.
    const auto at = [&](const std::wstring& line) { return std::find(run.log.begin(), run.log.end(), line); };
    // The second archive's path is its progress text.
    EXPECT_LT(at(L"mark 1 1"), at(L"file " + second));
    EXPECT_LT(at(L"file " + second), at(L"mark 2 1"));
    // Needed because a missing line gives the end, which the comparison above would accept as
    // coming later.
    EXPECT_NE(at(L"mark 2 1"), run.log.end());
    EXPECT_EQ(Read(L"x\\more\\second\\b.txt"), "b");

    const Run failed = ExtractMsi(L"compressed_two_3");
    EXPECT_EQ(failed.msi.result, ExtractionResult::LibraryFailed);
    // The failure of the second archive does not take back the mark of the first.
    EXPECT_EQ(failed.extracted, (std::vector<bool>{true, true, false}));
}

TEST_F(CompressedExtraction, ArchivesBesideTheExecutableGoToTheUnpackFolderAndAreNeverMarked)
{
    const Run run = ExtractMsi(L"compressed_beside");
    ASSERT_EQ(run.msi.result, ExtractionResult::Done);
    const std::vector<std::wstring> unpacked = FolderTree(At(L"x"));
    ASSERT_EQ(unpacked.size(), 7u);
    // The name of the unpack folder is not known in advance, so it is taken from the listing,
    // where the folder comes before its contents.
    const std::wstring folder = unpacked[0];
    EXPECT_EQ(run.msi.path, L"\\\\?\\" + At(L"x\\" + folder + L"\\main.msi"));
    EXPECT_EQ(unpacked, (std::vector<std::wstring>{folder, folder + L"\\cabs", folder + L"\\cabs\\data.cab",
                                                   folder + L"\\main.msi", folder + L"\\second",
                                                   folder + L"\\second\\a.txt", folder + L"\\second\\b.txt"}));
    const auto marks = std::count_if(run.log.begin(), run.log.end(), [](const auto& line) { return line.starts_with(L"mark"); });
    EXPECT_EQ(marks, 2);
    // Both archives lie outside the package and have no entry to mark, so they are reported as -1
    // and not done.
    EXPECT_EQ(std::count(run.log.begin(), run.log.end(), L"mark -1 0"), 2);
}

TEST_F(CompressedExtraction, PackedJarFilesOfATypeSixArchiveAreUnpackedWhenAsked)
{
    // Both settings unpack the same package, which shows that the flag alone makes the difference.
    for (bool pack200 : {false, true}) {
        SCOPED_TRACE(pack200);
        ASSERT_EQ(ExtractMsi(L"compressed_jars", pack200).msi.result, ExtractionResult::Done);
        // Unpacking replaces the packed file: a.jar.pack is gone once a.jar exists, and without
        // the flag it stays as it is.
        EXPECT_EQ(Exists(At(L"x\\jars\\lib\\a.jar.pack")), !pack200);
        EXPECT_EQ(Exists(At(L"x\\jars\\lib\\sub\\C.JAR.PACK")), !pack200);
        // A name must end in .jar.pack, in either case, to be unpacked. C.JAR.PACK qualifies,
        // while b.pack is left alone with both settings.
        EXPECT_TRUE(Exists(At(L"x\\jars\\lib\\b.pack")));
        if (pack200) {
            EXPECT_EQ(Read(L"x\\jars\\lib\\a.jar"), "a-jar");
            EXPECT_EQ(Read(L"x\\jars\\lib\\sub\\C.JAR"), "c-jar");
        }
        DeleteFolderContents(root);
    }
}

// The library is C code: a failure of the dialog's side must not unwind
// through it. The library is told to stop, and the failure comes out of the job.
TEST_F(CompressedExtraction, AFailingProgressStopsTheLibraryAndIsThrownOnceItHasReturned)
{
    RecordingProgress progress;
    // Makes the first report throw, in the middle of the library's work.
    progress.failAdvance = true;
    SfxArchive archive;
    archive.SetPackagePath(PackageFixture(L"compressed_0"));
    archive.SetExtractionFolder(At(L"x"));
    ASSERT_EQ(archive.Open(), ExtractionResult::Done);
    EXPECT_THROW(archive.ExtractMsi({&progress, &progress, nullptr}), std::runtime_error);
    const std::vector<std::wstring> log = progress.TakeLog();
    // After the first failure the reporter is not asked again, although the library may still be
    // on its way out.
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const auto& line) { return line.starts_with(L"advance"); }), 1);
    // The dialog is closed before the exception reaches the caller.
    EXPECT_EQ(log.back(), L"close");
    EXPECT_FALSE(archive.Entries()[1].extracted);
}

}  // namespace
