#include "core/Handle.h"
#include "tests/NarrowText.h"
#include "tests/harness/ChildProcess.h"
#include "tests/harness/Wait.h"
#include "tests/harness/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kBootstrapperRan = 11;
constexpr int kInstallationRan = 22;

std::wstring Probe()
{
    return ExecutableFolder() + L"\\entry_probe.exe";
}


// The program shows one message box with exactly this text, ends when it is
// answered, and exits with the code.
void ExpectBoxThenExit(const ChildProcess& process, const std::wstring& text, DWORD exitCode)
{
    std::optional<MessageBoxWindow> box = WaitForMessageBox(process);
    ASSERT_TRUE(box) << Narrow(DescribeWindows(process));
    EXPECT_EQ(box->text, text);
    ASSERT_TRUE(box->Press(IDOK));
    std::optional<DWORD> code = process.WaitForExit(kStateTimeout);
    ASSERT_TRUE(code) << Narrow(DescribeWindows(process));
    EXPECT_EQ(*code, exitCode);
}

TEST(ProgramEntry, ChoosesThePathByWhetherAPackageIsNamed)
{
    struct Case {
        const wchar_t* arguments;
        int expected;
    } cases[] = {
        {L"", kBootstrapperRan},
        {L"/extract:C:\\out", kBootstrapperRan},
        {L"/i", kBootstrapperRan},
        {L"/px patch.msp", kBootstrapperRan},
        {L"/p patch.msp", kInstallationRan},
        {L"/fvomus a.msi", kInstallationRan},
        {L"/i \"C:\\some folder\\a.msi\"", kInstallationRan},
        {L"/i a.msi /extract:C:\\out", kInstallationRan},
        {L"/x a.msi /bogus", kInstallationRan},
    };
    for (const Case& c : cases) {
        ChildProcess probe(Probe(), {.arguments = c.arguments});
        std::optional<DWORD> code = probe.WaitForExit(kStateTimeout);
        ASSERT_TRUE(code) << Narrow(c.arguments) << ": " << Narrow(DescribeWindows(probe));
        EXPECT_EQ(*code, static_cast<DWORD>(c.expected)) << Narrow(c.arguments);
    }
}

struct FaultCase {
    const wchar_t* fault;
    const wchar_t* arguments;
    DWORD expectedExit;
    std::vector<std::wstring> reportHolds;
};

// The program shows one error box whose text holds every part, and exits with
// the code once it is answered. Gives the box's text.
std::wstring ExpectOneErrorBox(const std::wstring& program, const FaultCase& c)
{
    SCOPED_TRACE(Narrow(c.fault) + " " + Narrow(c.arguments));
    ChildProcess probe(program, {.arguments = c.arguments, .environment = {{L"ENTRY_PROBE_FAULT", c.fault}}});
    std::optional<MessageBoxWindow> box = WaitForMessageBox(probe);
    if (!box) {
        ADD_FAILURE() << "no box: " << Narrow(DescribeWindows(probe));
        return {};
    }
    for (const std::wstring& part : c.reportHolds)
        EXPECT_NE(box->text.find(part), std::wstring::npos) << Narrow(part) << "\nin: " << Narrow(box->text);
    EXPECT_EQ(box->caption, L"Error");
    EXPECT_TRUE(box->Press(IDOK));
    // A second box would hold the process: it ends only when there is none.
    std::optional<DWORD> code = probe.WaitForExit(kStateTimeout);
    EXPECT_EQ(code, std::optional<DWORD>(c.expectedExit)) << Narrow(DescribeWindows(probe));
    return box->text;
}

// The probe is built as setup.exe is shipped: stripped, with its debug file
// beside it, from which the report names functions, files and lines.
TEST(ProgramEntry, EscapedFailuresShowOneErrorBoxAndEndWithTheFailureCode)
{
    const FaultCase cases[] = {
        {L"null-read", L"", 1,
         {L"Exception - { NullPointerException } [READ OPERATION] ACCESS_VIOLATION (0xc0000005) at address 0x",
          L".\n*** Stack Trace ***\n", L"ReadThroughNullPointer() -> entry_probe.cpp:", L"RunPath()"}},
        {L"null-read", L"/i a.msi", 1603, {L"ACCESS_VIOLATION", L"ReadThroughNullPointer()"}},
        {L"thread-null-read", L"", 1, {L"{ NullPointerException } [READ OPERATION] ACCESS_VIOLATION",
                                       L"ReadThroughNullPointer()", L"FaultingThread()"}},
        {L"thread-null-read", L"/i a.msi", 1603, {L"ReadThroughNullPointer()"}},
        {L"stack-overflow", L"", 1, {L"Exception - STACK_OVERFLOW (0xc00000fd) at address 0x", L"RecurseWithoutEnd()"}},
        {L"std-exception", L"", 1, {L"Standard Library exception - the path failed"}},
        {L"unguarded-window-procedure", L"", 1, {L"Standard Library exception - escaped a window procedure"}},
    };
    for (const FaultCase& c : cases)
        ExpectOneErrorBox(Probe(), c);
}

TEST(ProgramEntry, WithoutItsDebugFileTheReportNamesTheModuleAndOffsetOfEachFrame)
{
    wchar_t temp[MAX_PATH];
    ASSERT_NE(::GetTempPathW(MAX_PATH, temp), 0u);
    const std::wstring folder = std::wstring(temp) + L"entry_probe_alone";
    const std::wstring copy = folder + L"\\entry_probe.exe";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    ASSERT_TRUE(::CopyFileW(Probe().c_str(), copy.c_str(), FALSE));
    // The debug help library looks for the debug file in the current folder
    // too, which the probe would take from the test, beside the build's.
    wchar_t testFolder[MAX_PATH];
    ASSERT_NE(::GetCurrentDirectoryW(MAX_PATH, testFolder), 0u);
    ASSERT_TRUE(::SetCurrentDirectoryW(folder.c_str()));
    const std::wstring report = ExpectOneErrorBox(
        copy, {L"null-read", L"", 1, {L"ACCESS_VIOLATION", L".\n*** Stack Trace ***\n[0x", L"] entry_probe.exe+0x"}});
    ::SetCurrentDirectoryW(testFolder);
    EXPECT_EQ(report.find(L"ReadThroughNullPointer"), std::wstring::npos) << Narrow(report);
    ::DeleteFileW(copy.c_str());
    ::RemoveDirectoryW(folder.c_str());
}

// A copy that finds none of the kernel32 functions later than Windows 2000
// (vectored handlers, the 64-bit tick count, the stack guarantee), as the
// program runs there: it starts, its timed waits end on time, and a fault
// goes to the last-chance report, shown once.
TEST(ProgramEntry, WithoutTheFunctionsLaterThanWindows2000ItRunsAndReportsFaultsOnce)
{
    const std::wstring program = ExecutableFolder() + L"\\entry_probe_without_exports.exe";
    for (const wchar_t* fault : {L"", L"timed-wait"}) {
        ChildProcess probe(program, {.environment = {{L"ENTRY_PROBE_FAULT", fault}}});
        std::optional<DWORD> code = probe.WaitForExit(kStateTimeout);
        ASSERT_TRUE(code) << Narrow(fault) << ": " << Narrow(DescribeWindows(probe));
        EXPECT_EQ(*code, static_cast<DWORD>(kBootstrapperRan)) << Narrow(fault);
    }
    const FaultCase cases[] = {
        {L"null-read", L"", 1,
         {L"Exception - { NullPointerException } [READ OPERATION] ACCESS_VIOLATION (0xc0000005) at address 0x",
          L"ReadThroughNullPointer() -> entry_probe.cpp:"}},
        {L"thread-null-read", L"/i a.msi", 1603, {L"ACCESS_VIOLATION", L"ReadThroughNullPointer()"}},
        {L"std-exception", L"", 1, {L"Standard Library exception - the path failed"}},
    };
    for (const FaultCase& c : cases)
        ExpectOneErrorBox(program, c);
}

TEST(ProgramEntry, AFailureInAGuardedWindowProcedureIsReportedAndTheRunGoesOn)
{
    ChildProcess probe(Probe(), {.environment = {{L"ENTRY_PROBE_FAULT", L"guarded-window-procedure"}}});
    ExpectBoxThenExit(probe, L"Standard Library exception - window procedure failed", kBootstrapperRan);
}

TEST(ProgramEntry, InvalidInstallationCommandLineIsReported)
{
    ChildProcess setup(ExecutableFolder() + L"\\setup.exe", {.arguments = L"/i a.msi /bogus"});
    ExpectBoxThenExit(setup, L"Invalid command line", 0xE0000001u);
}

// Wine takes the Windows version of one executable from its AppDefaults key,
// so a copy under a name of its own runs as Windows NT 4.0 without touching
// any other test's runs.
class OldWindows : public testing::Test {
protected:
    void SetUp() override
    {
        wchar_t temp[MAX_PATH];
        ::GetTempPathW(MAX_PATH, temp);
        copy_ = std::wstring(temp) + kName;
        ASSERT_TRUE(::CopyFileW((ExecutableFolder() + L"\\setup.exe").c_str(), copy_.c_str(), FALSE));
        HKEY key = nullptr;
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, kAppDefaults, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        UniqueRegKey owner(key);
        const wchar_t version[] = L"nt40";
        ASSERT_EQ(::RegSetValueExW(key, L"Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version), sizeof version),
                  ERROR_SUCCESS);
    }

    void TearDown() override
    {
        ::RegDeleteKeyW(HKEY_CURRENT_USER, kAppDefaults);
        ::DeleteFileW(copy_.c_str());
    }

    static constexpr const wchar_t* kName = L"setup_on_nt40.exe";
    static constexpr const wchar_t* kAppDefaults = L"Software\\Wine\\AppDefaults\\setup_on_nt40.exe";
    std::wstring copy_;
};

TEST_F(OldWindows, TheProgramRefusesToRunBeforeWindows2000Sp4)
{
    ChildProcess setup(copy_, {.arguments = L"/i a.msi"});
    ExpectBoxThenExit(setup, L"This application cannot be installed on systems earlier than Windows 2000 SP4.",
                      0xE0000004u);
}

}  // namespace
