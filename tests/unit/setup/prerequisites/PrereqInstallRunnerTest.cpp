/*
 * Runs a real fixture program through the install runner and judges the result by the log that
 * program writes, the calls a recording sink receives and the state left in the runner. Commands
 * are queued with Add and then run either one at a time by index or as a whole through the thread
 * procedure. A last test covers the writer of Internet shortcut files, which needs no runner.
 */
#include "setup/prerequisites/InternetShortcut.h"
#include "setup/prerequisites/PrereqInstallRunner.h"
#include "setup/system/TextFiles.h"
#include "tests/NarrowText.h"
#include "tests/unit/PrerequisiteFakes.h"
#include "tests/unit/WorkFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

class PrereqInstallRunnerTest : public WorkFolder {
protected:
    PrereqInstallCommand Installer(const std::wstring& arguments) const
    {
        PrereqInstallCommand command;
        command.program = PrereqInstallerProgram();
        // The space after the quoted log path is there even when no arguments follow, and the
        // expected log lines contain it.
        command.arguments = L"/log \"" + At(L"log.txt") + L"\" " + arguments;
        return command;
    }

    std::string Log() const
    {
        // Binary mode keeps the \r\n that the tests compare. A log that was never written reads as
        // an empty string, which is how a test sees that nothing ran.
        std::ifstream file(std::filesystem::path(At(L"log.txt")), std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // Declared before the runner, which is initialised with it.
    RecordingReboot reboot;
    PrereqInstallRunner runner{reboot};
};

TEST_F(PrereqInstallRunnerTest, TheWorkerReportsEachEntryAndGoesOnPastOneThatCannotStart)
{
    ::SetEnvironmentVariableW(L"PREREQ_TEST_WORD", L"expanded");
    PrereqInstallCommand missing;
    missing.program = At(L"missing.exe");
    runner.Add(missing);
    PrereqInstallCommand rebooting = Installer(L"/word %PREREQ_TEST_WORD%");
    // The sink is expected to get the path without this prefix, while the program is still started
    // from the prefixed one.
    rebooting.program = L"\\\\?\\" + rebooting.program;
    rebooting.rebootAfter = true;
    rebooting.rebootWithoutAsking = true;
    runner.Add(rebooting);
    runner.Add(Installer(L"/word never"));
    RecordingSink sink;
    runner.sink = &sink;

    // Called directly, so the whole queue has run on this thread when it returns and the recorded
    // calls can be read without waiting.
    EXPECT_EQ(PrereqInstallRunner::ThreadProc(&runner), 0u);

    EXPECT_EQ(sink.calls, (std::vector<std::wstring>{
                              L"Start 3",
                              L"SetItemText " + missing.program,
                              L"Error null " + std::to_wstring(ERROR_FILE_NOT_FOUND),
                              L"SetItemText " + PrereqInstallerProgram(),
                              L"ItemProgress 0",
                              L"Finish 1",
                          }));
    // Arguments are expanded when the program runs; the entry after a reboot is not run.
    EXPECT_EQ(Log(), "prereq_installer_fixture.exe /log \"" + Narrow(At(L"log.txt")) + "\" /word expanded\r\n");
    EXPECT_TRUE(runner.rebootPending);
    EXPECT_FALSE(runner.rebootDeclined);
    EXPECT_EQ(reboot.calls, 1);
}

TEST_F(PrereqInstallRunnerTest, ADownloadedFileThatNoLongerMatchesIsNotRun)
{
    ::CopyFileW(PrereqInstallerProgram().c_str(), At(L"tool.exe").c_str(), FALSE);
    PrereqInstallCommand command = Installer(L"");
    command.program = At(L"tool.exe");
    command.verifyFile = true;
    command.md5 = L"0123456789abcdef0123456789abcdef";
    runner.Add(command);
    // The second entry is still verified, but by size alone: with the digest cleared, the same
    // file passes and runs.
    command.md5.clear();
    command.exactSize = static_cast<int>(GetFileSizeByName(At(L"tool.exe")));
    runner.Add(command);

    EXPECT_FALSE(runner.RunItem(0));
    EXPECT_EQ(runner.lastError, static_cast<DWORD>(ERROR_FILE_CORRUPT));
    EXPECT_EQ(Log(), "");
    EXPECT_TRUE(runner.RunItem(1));
    EXPECT_EQ(Log(), "tool.exe /log \"" + Narrow(At(L"log.txt")) + "\" \r\n");
}

TEST_F(PrereqInstallRunnerTest, ExitCodesAreNoFailureButARestartCodeGivesTheInstallerTime)
{
    const struct {
        const wchar_t* code;
        bool waits;
    } cases[] = {{L"0", false}, {L"1603", false}, {L"3010", true}, {L"3221225477", true}};
    for (const auto& c : cases) {
        // Emptied so that index 0 is the entry added for this case.
        runner.commands.clear();
        runner.Add(Installer(std::wstring(L"/exit ") + c.code));
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(runner.RunItem(0)) << Narrow(c.code);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        // The limit works both ways: 3010 and 3221225477 (0xC0000005, beyond a signed 32-bit
        // value) must take at least 1.9 seconds, while 0 and 1603 must finish sooner.
        EXPECT_EQ(elapsed >= std::chrono::milliseconds(1900), c.waits) << Narrow(c.code);
    }
}

TEST(InternetShortcut, HoldsTheUrlInTheShortcutFormat)
{
    const std::wstring path = WriteInternetShortcut(L"http://127.0.0.1:8080/download?id=7");
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(GetExtension(path), L".url");
    std::ifstream file(std::filesystem::path(path), std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    // Closed before the deletion, since Windows refuses to delete a file that this stream still
    // holds open.
    file.close();
    ::DeleteFileW(path.c_str());
    EXPECT_EQ(text.str(), "[InternetShortcut]\r\nURL=http://127.0.0.1:8080/download?id=7\r\n");
}

}  // namespace
