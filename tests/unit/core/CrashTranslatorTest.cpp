/*
 * Provokes real processor faults and checks that they arrive as C++ exceptions carrying a readable
 * report. The small fault functions are called through a helper that installs the translator,
 * catches the exception and returns its text. Further tests cover threads made by the thread
 * starter, and hand-built exception records whose fixed address allows the whole text to be
 * compared. Counters at namespace level are shared between tests and thread procedures, so each
 * test resets those it reads.
 */
#include "core/ExceptionHandling.h"
#include "core/Threads.h"
#include "tests/NarrowText.h"
#include "tests/harness/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace {

// Raised by the destructor of CountsDestruction, to show that unwinding ran through the faulting
// function.
int destroyedFrames = 0;
// The volatile store keeps the division's result in use, so the call can't be dropped.
volatile int sink = 0;
// Not null, yet in the low range that Windows leaves unmapped, so writing there faults without
// counting as a null pointer. Being volatile, its value is unknown to the compiler.
int* volatile lowAddress = reinterpret_cast<int*>(0x10);

struct CountsDestruction {
    ~CountsDestruction() { ++destroyedFrames; }
};

// noinline gives the function a frame of its own, which the stack trace test looks up by name.
__attribute__((noinline)) int ReadThroughNull(volatile int* pointer)
{
    CountsDestruction frame;
    return *pointer;
}

__attribute__((noinline)) void WriteTo(volatile int* pointer)
{
    *pointer = 1;
}

__attribute__((noinline)) int DivideBy(int divisor)
{
    // Read back through a volatile, so the compiler can't work out the division by zero ahead of
    // time.
    volatile int by = divisor;
    return 100 / by;
}

std::string CaughtReport(auto fault)
{
    // Installed on each call, so no test depends on another having run before it.
    InstallCrashTranslator();
    try {
        fault();
    } catch (const Exception& failure) {
        return Narrow(failure.message);
    }
    // Reached only when nothing was thrown. The text matches none of the expected beginnings, so
    // the test then fails with it in the output.
    return "no exception";
}

TEST(CrashTranslator, TurnsFaultsIntoExceptionsWithTheirDescription)
{
    struct Case {
        const char* name;
        // The lambdas capture nothing and so convert to plain function pointers.
        std::string (*run)();
        const char* expectedStart;
    } cases[] = {
        {"null read", [] { return CaughtReport([] { ReadThroughNull(nullptr); }); },
         "{ NullPointerException } [READ OPERATION] ACCESS_VIOLATION (0xc0000005) at address 0x"},
        {"write to a non-null address", [] { return CaughtReport([] { WriteTo(lowAddress); }); },
         "[WRITE OPERATION] ACCESS_VIOLATION (0xc0000005) at address 0x"},
        {"integer division by zero", [] { return CaughtReport([] { sink = DivideBy(0); }); },
         "INT_DIVIDE_BY_ZERO (0xc0000094) at address 0x"},
    };
    for (const Case& c : cases) {
        std::string report = c.run();
        // rfind with start position 0 can match only at the beginning, so a result of 0 means the
        // report starts with the expected text. The code address after it varies and isn't
        // compared.
        EXPECT_EQ(report.rfind(c.expectedStart, 0), 0u) << c.name << ": " << report;
        EXPECT_NE(report.find(".\n*** Stack Trace ***\n"), std::string::npos) << c.name << ": " << report;
    }
}

TEST(CrashTranslator, StackTraceNamesOurFunctionsAndBareFileNames)
{
    std::string report = CaughtReport([] { ReadThroughNull(nullptr); });
    EXPECT_NE(report.find("ReadThroughNull()"), std::string::npos) << report;
    // The blank and arrow stand directly before the file name, so a trace that printed a folder
    // path there would not match.
    EXPECT_NE(report.find(" -> CrashTranslatorTest.cpp:"), std::string::npos) << report;
    EXPECT_EQ(report.back(), '\n');
}

TEST(CrashTranslator, UnwindsTheFaultingFrame)
{
    destroyedFrames = 0;
    CaughtReport([] { ReadThroughNull(nullptr); });
    EXPECT_EQ(destroyedFrames, 1);
}

std::atomic<int> caughtInThread{0};

// Doesn't install the translator itself: the test relies on StartThread having done so for the new
// thread.
DWORD WINAPI FaultAndCatch(void*)
{
    try {
        ReadThroughNull(nullptr);
    } catch (const Exception&) {
        ++caughtInThread;
    }
    // An exit code of 7 shows that the thread went on normally after the catch.
    return 7;
}

std::atomic<int> firstRuns{0}, secondRuns{0};

DWORD WINAPI RunFirst(void* parameter)
{
    firstRuns += *static_cast<int*>(parameter);
    return 0;
}

DWORD WINAPI RunSecond(void* parameter)
{
    // The factor 10 tells the two procedures apart: with 5 passed in, this one adds 50 and
    // RunFirst adds 5.
    secondRuns += *static_cast<int*>(parameter) * 10;
    return 0;
}

TEST(CrashTranslator, WorksInThreadsOfTheThreadStarter)
{
    caughtInThread = 0;
    UniqueKernelHandle thread = StartThread(FaultAndCatch, nullptr);
    ASSERT_TRUE(thread);
    ASSERT_EQ(::WaitForSingleObject(thread.Get(), kStateTimeoutMs), WAIT_OBJECT_0);
    DWORD exitCode = 0;
    ::GetExitCodeThread(thread.Get(), &exitCode);
    EXPECT_EQ(exitCode, 7u);
    EXPECT_EQ(caughtInThread, 1);
}

TEST(CrashTranslator, ThreadStartsInQuickSuccessionEachRunTheirOwnProcedure)
{
    firstRuns = secondRuns = 0;
    // Both threads read this local through its address, so the test waits for both of them before
    // it reads the results.
    int parameter = 5;
    UniqueKernelHandle a = StartThread(RunFirst, &parameter);
    UniqueKernelHandle b = StartThread(RunSecond, &parameter);
    ASSERT_TRUE(a && b);
    HANDLE both[] = {a.Get(), b.Get()};
    ASSERT_EQ(::WaitForMultipleObjects(2, both, TRUE, kStateTimeoutMs), WAIT_OBJECT_0);
    // Had both threads run RunFirst, this would be 10 and secondRuns would be 0.
    EXPECT_EQ(firstRuns, 5);
    EXPECT_EQ(secondRuns, 50);
}

EXCEPTION_RECORD Record(DWORD code, std::initializer_list<ULONG_PTR> parameters)
{
    EXCEPTION_RECORD record{};
    record.ExceptionCode = code;
    record.ExceptionAddress = reinterpret_cast<void*>(0x00401234);
    // NumberParameters starts at zero and serves as the write index, so it ends up as the count.
    // The array holds EXCEPTION_MAXIMUM_PARAMETERS entries, and the lists here have two at most.
    for (ULONG_PTR p : parameters)
        record.ExceptionInformation[record.NumberParameters++] = p;
    return record;
}

TEST(CrashDescription, HeadAndPrefixesFollowCodeAndParameters)
{
    // For an access violation the first parameter is the kind of access (0 read, 1 write, 8
    // execution) and the second the address used. The null pointer prefix depends on the address
    // alone: {3, 0} gets it although kind 3 has no text. A code without a known name is headed
    // "Unhandled Exception".
    struct Case {
        DWORD code;
        std::initializer_list<ULONG_PTR> parameters;
        const char* expectedStart;
    } cases[] = {
        {0xC0000005, {0, 0}, "{ NullPointerException } [READ OPERATION] ACCESS_VIOLATION (0xc0000005) at address 0x00401234.\n"},
        {0xC0000005, {1, 0x20}, "[WRITE OPERATION] ACCESS_VIOLATION (0xc0000005) at address 0x00401234.\n"},
        {0xC0000005, {8, 0x20}, "[DEP VIOLATION] ACCESS_VIOLATION (0xc0000005) at address 0x00401234.\n"},
        {0xC0000005, {3, 0}, "{ NullPointerException } ACCESS_VIOLATION (0xc0000005) at address 0x00401234.\n"},
        {0xC00000FD, {}, "STACK_OVERFLOW (0xc00000fd) at address 0x00401234.\n"},
        {0xC06D007E, {}, "Unhandled Exception (0xc06d007e) at address 0x00401234.\n"},
        {0x80000003, {}, "BREAKPOINT (0x80000003) at address 0x00401234.\n"},
    };
    for (const Case& c : cases) {
        EXCEPTION_RECORD record = Record(c.code, c.parameters);
        CONTEXT context{};  // nothing to walk
        EXCEPTION_POINTERS pointers{&record, &context};
        std::string text = DescribeStructuredException(c.code, &pointers);
        // With an empty context the trace has a heading and no lines, so the full text can be
        // compared.
        EXPECT_EQ(text, std::string(c.expectedStart) + "*** Stack Trace ***\n") << std::hex << c.code;
    }
}

TEST(CrashDescription, TranslatorThrowsTheProgramsException)
{
    EXCEPTION_RECORD record = Record(0xC0000094, {});
    CONTEXT context{};
    EXCEPTION_POINTERS pointers{&record, &context};
    try {
        // Called directly with a made-up record, so no fault takes place. FAIL is reached only if
        // the call returns.
        TranslateStructuredException(record.ExceptionCode, &pointers);
        FAIL() << "no exception";
    } catch (const Exception& failure) {
        EXPECT_EQ(failure.message, L"INT_DIVIDE_BY_ZERO (0xc0000094) at address 0x00401234.\n*** Stack Trace ***\n");
        EXPECT_EQ(failure.code, 0xE0010064u);
        EXPECT_EQ(failure.GetKind(), 0);
    }
}

}  // namespace
