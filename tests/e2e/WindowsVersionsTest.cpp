/*
 * Starts one renamed copy of version_probe.exe for each Wine version name and compares its exit
 * code with the report expected for that release. The versions table drives both loops, and its
 * index also picks the matching probe. On a mismatch, Describe turns both numbers into text.
 */
#include "tests/NarrowText.h"
#include "tests/e2e/probes/VersionProbeReport.h"
#include "tests/harness/ChildProcess.h"
#include "tests/harness/ReleaseCopy.h"
#include "tests/harness/Wait.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using namespace version_probe;

namespace {

// Prints the low byte as a decimal number, then the name of each set bit in table order: 0x8008
// becomes "code 8, taskbar calls".
std::string Describe(DWORD report)
{
    std::string text = "code " + std::to_string(report & kReleaseCodeMask);
    const std::pair<DWORD, const char*> bits[] = {
        {kIsWindows2000, "2000"},          {kIsWindows2000SP4OrLater, "2000 SP4+"}, {kIsWindowsXPExactly, "XP exactly"},
        {kIsWindowsXPOrLater, "XP+"},      {kIsVistaOrLater, "Vista+"},             {kIsWindows7OrLater, "7+"},
        {kTaskbarListCreated, "taskbar"}, {kTaskbarCallsSucceed, "taskbar calls"},
    };
    for (const auto& [bit, name] : bits) {
        if (report & bit)
            text += std::string(", ") + name;
    }
    return text;
}

struct WineVersion {
    const wchar_t* name;
    // The whole exit code is compared, so an unexpected extra bit fails the test just as a missing
    // one does.
    DWORD expected;
};

// Each copy of the probe, under a name of its own, runs as one release. The
// prefix is 64-bit, so every NT release is seen from a WOW64 process.
TEST(WindowsVersions, EachReleaseHasItsCodeAndItsVersionTests)
{
    constexpr DWORD sp4 = kIsWindows2000SP4OrLater, xp = kIsWindowsXPOrLater, vista = kIsVistaOrLater;
    // Even with no taskbar list created, the calls are expected to succeed, so the two values
    // differ only in kTaskbarListCreated.
    constexpr DWORD taskbarOff = kTaskbarCallsSucceed, taskbarOn = kTaskbarListCreated | kTaskbarCallsSucceed;
    const WineVersion versions[] = {
        {L"nt40", 16 | taskbarOff},
        {L"win2k", 21 | kIsWindows2000 | sp4 | taskbarOff},
        {L"winxp", 25 | sp4 | kIsWindowsXPExactly | xp | taskbarOff},
        {L"winxp64", 34 | sp4 | xp | taskbarOff},
        {L"win2003", 37 | sp4 | xp | taskbarOff},
        {L"vista", 42 | sp4 | xp | vista | taskbarOff},
        {L"win2008", 40 | sp4 | xp | vista | taskbarOff},
        // Wine 8 reports this name as a workstation, so it stands for 64-bit Windows 7 here.
        {L"win2008r2", 44 | sp4 | xp | vista | kIsWindows7OrLater | taskbarOn},
        {L"win8", 45 | sp4 | xp | vista | kIsWindows7OrLater | taskbarOn},
        {L"win98", 8 | taskbarOff},
    };
    // All copies run at once: one Wine start's worth of waiting.
    std::vector<std::unique_ptr<ReleaseCopy>> copies;
    // Declared after copies and so destroyed before it, also when an assertion leaves the test
    // early: each ChildProcess goes before the ReleaseCopy it was started from.
    std::vector<std::unique_ptr<ChildProcess>> probes;
    for (const WineVersion& version : versions) {
        copies.push_back(std::make_unique<ReleaseCopy>(ExecutableFolder() + L"\\version_probe.exe",
                                                       std::wstring(L"version_probe_") + version.name + L".exe",
                                                       version.name));
        probes.push_back(std::make_unique<ChildProcess>(copies.back()->Path()));
    }
    for (std::size_t i = 0; i < probes.size(); ++i) {
        std::optional<DWORD> report = probes[i]->WaitForExit(kStateTimeout);
        // Ends the test at the first probe without an exit code, because the next line
        // dereferences the report. A wrong code is only recorded, and the remaining releases are
        // still checked.
        ASSERT_TRUE(report) << Narrow(versions[i].name);
        EXPECT_EQ(*report, versions[i].expected)
            << Narrow(versions[i].name) << ": " << Describe(*report) << " instead of " << Describe(versions[i].expected);
    }
}

}  // namespace
