// The extraction library calls the progress interfaces as C code does: through
// the first pointer of the object, to a table of functions that take the
// object in ECX. These tests call them exactly so.
#include "setup/ui/Messages.h"
#include "setup/ui/ProgressDialog.h"
#include "setup/ui/SetupUi.h"
#include "tests/CallSlot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Each wide character is cut down to one char, which keeps only ASCII text intact; the literals
// used here are all ASCII. The text must not be null, since its length is measured first.
std::string Text(const wchar_t* text)
{
    return std::string(text, text + std::wcslen(text));
}

// Logs each call by name and argument, so that a call landing in the wrong slot or an argument
// arriving damaged shows as a different entry. The slot numbers come from the order of the virtual
// functions in ProgressReporter, not from the order of the overrides here.
class RecordingReporter final : public ProgressReporter {
public:
    Log log;
    // The 11 only has to be recognised by the caller, to show that an int result travels back
    // through the slot.
    int SetTotal(std::uint64_t bytes) override { return Note("SetTotal " + std::to_string(bytes), 11); }
    bool SetCancellable(bool cancellable) override { return Note("SetCancellable " + std::to_string(cancellable), true); }
    // Methods without a result still pass one to Note, which needs a type to deduce, and drop what
    // it returns.
    void RunModal() override { Note("RunModal", 0); }
    void Close() override { Note("Close", 0); }
    // The handle is logged as a number and never used, so a test may pass a made-up value.
    void SetReadyEvent(HANDLE event) override { Note("SetReadyEvent " + std::to_string(reinterpret_cast<UINT_PTR>(event)), 0); }
    void SetFileText(const wchar_t* text) override { Note("SetFileText " + Text(text), 0); }
    void SetTextOverride(const wchar_t* text) override { Note("SetTextOverride " + Text(text), 0); }
    void NextItem(std::uint64_t bytes) override { Note("NextItem " + std::to_string(bytes), 0); }
    bool Advance(std::uint64_t bytes) override { return Note("Advance " + std::to_string(bytes), true); }
    bool IsCancelled() override { return Note("IsCancelled", true); }

private:
    template <class Result>
    Result Note(std::string call, Result result)
    {
        log.push_back(std::move(call));
        return result;
    }
};

// Does the same for the step interface, whose order differs: SetReadyEvent sits in slot 7 here but
// in slot 4 of the reporter. The results are all bool, so Note needs no second argument.
class RecordingSteps final : public StepProgress {
public:
    Log log;
    bool SetCancellable(bool cancellable) override { return Note("SetCancellable " + std::to_string(cancellable)); }
    void RunModal() override { Note("RunModal"); }
    void SetTotalCount(int count) override { Note("SetTotalCount " + std::to_string(count)); }
    void Close() override { Note("Close"); }
    void SetFormattedText(const wchar_t* text) override { Note("SetFormattedText " + Text(text)); }
    void Increment() override { Note("Increment"); }
    bool IsCancelled() override { return Note("IsCancelled"); }
    void SetReadyEvent(HANDLE event) override { Note("SetReadyEvent " + std::to_string(reinterpret_cast<UINT_PTR>(event))); }

private:
    bool Note(std::string call)
    {
        log.push_back(std::move(call));
        return true;
    }
};

class RecordingPrompt final : public DiskSpacePrompt {
public:
    Log log;
    bool AskForSpace(const wchar_t* folder, std::uint64_t bytes) override
    {
        log.push_back("AskForSpace " + Text(folder) + " " + std::to_string(bytes));
        return true;
    }
};

// In decimal this is 4294967301. Its low 32 bits are just 5, so a call that lost the upper half
// would log 5.
constexpr std::uint64_t kBeyond32Bits = 0x100000005ull;

TEST(ProgressInterfaces, SlotsFollowTheFixedOrderWithWideArgumentsIntact)
{
    RecordingReporter reporter;
    ProgressReporter* r = &reporter;
    // The extra parentheses keep the commas between the template arguments from splitting the
    // arguments of the macro.
    EXPECT_EQ((CallSlot<int, std::uint64_t>(r, 0, kBeyond32Bits)), 11);
    EXPECT_TRUE((CallSlot<bool, bool>(r, 1, false)));
    CallSlot<void>(r, 2);
    CallSlot<void>(r, 3);
    CallSlot<void, HANDLE>(r, 4, reinterpret_cast<HANDLE>(7));
    CallSlot<void, const wchar_t*>(r, 5, L"file");
    CallSlot<void, const wchar_t*>(r, 6, L"override");
    CallSlot<void, std::uint64_t>(r, 7, kBeyond32Bits);
    EXPECT_TRUE((CallSlot<bool, std::uint64_t>(r, 8, kBeyond32Bits)));
    EXPECT_TRUE((CallSlot<bool>(r, 9)));
    // Comparing the whole log at once also proves that each slot made exactly one call and that
    // nothing else was called in between.
    EXPECT_EQ(reporter.log, (Log{"SetTotal 4294967301", "SetCancellable 0", "RunModal", "Close", "SetReadyEvent 7",
                                 "SetFileText file", "SetTextOverride override", "NextItem 4294967301",
                                 "Advance 4294967301", "IsCancelled"}));

    RecordingSteps steps;
    StepProgress* s = &steps;
    EXPECT_TRUE((CallSlot<bool, bool>(s, 0, true)));
    CallSlot<void>(s, 1);
    CallSlot<void, int>(s, 2, 3);
    CallSlot<void>(s, 3);
    CallSlot<void, const wchar_t*>(s, 4, L"a.jar.pack");
    CallSlot<void>(s, 5);
    EXPECT_TRUE((CallSlot<bool>(s, 6)));
    CallSlot<void, HANDLE>(s, 7, reinterpret_cast<HANDLE>(9));
    EXPECT_EQ(steps.log, (Log{"SetCancellable 1", "RunModal", "SetTotalCount 3", "Close",
                              "SetFormattedText a.jar.pack", "Increment", "IsCancelled", "SetReadyEvent 9"}));

    RecordingPrompt prompt;
    DiskSpacePrompt* p = &prompt;
    // Here the 64-bit value comes after a pointer, so both have to be passed in the right place
    // for the entry to match.
    EXPECT_TRUE((CallSlot<bool, const wchar_t*, std::uint64_t>(p, 0, L"C:\\out\\", kBeyond32Bits)));
    EXPECT_EQ(prompt.log, (Log{"AskForSpace C:\\out\\ 4294967301"}));
}

// The dialog implements all three; each interface pointer reaches its operations.
TEST(ProgressInterfaces, TheProgressDialogAnswersThroughEachTable)
{
    SetupUi ui;
    ProgressInterfaces progress = ui.GetProgress();
    // 3 GB does not fit an int, so the range comes back in kilobytes, 3145728. This also shows
    // that the full 64-bit total reached the dialog.
    EXPECT_EQ((CallSlot<int, std::uint64_t>(progress.reporter, 0, 3ull * 1024 * 1024 * 1024)), 3 * 1024 * 1024);
    // SetCancellable answers false to false here, and true to true through the steps table below.
    EXPECT_FALSE((CallSlot<bool, bool>(progress.reporter, 1, false)));
    EXPECT_FALSE((CallSlot<bool>(progress.reporter, 9)));
    EXPECT_TRUE((CallSlot<bool, bool>(progress.steps, 0, true)));
    EXPECT_FALSE((CallSlot<bool>(progress.steps, 6)));
    // With the UI off the prompt has to answer false by itself, as nobody is there to press a
    // button. The switch outlives this test, so it is set back to true for whatever runs next.
    UiEnabled = false;
    EXPECT_FALSE((CallSlot<bool, const wchar_t*, std::uint64_t>(progress.diskSpace, 0, L"C:\\", 1ull)));
    UiEnabled = true;
    // The release comes last because the interface pointers taken from ui are used up to here.
    ui.ReleaseProgress();
}

}  // namespace
