/*
 * Checks what a 32-bit process on 64-bit Windows sees in the system folder, with file system
 * redirection on and off. The probe is one unchanged path: the machine type in its image header,
 * or the bitness a started cmd.exe reports, tells which folder was really reached. The first test
 * flips the switch directly, the second lets RunProcessAndWait do it, and the last two cover
 * starts through the shell and the system's version code.
 */
#include "core/SystemLibrary.h"
#include "setup/system/OsVersionCode.h"
#include "setup/system/Processes.h"
#include "setup/system/Wow64.h"

#include <gtest/gtest.h>

namespace {

// The machine of a program file's image header, or 0 when it cannot be read.
WORD ImageMachine(const std::wstring& path)
{
    // The file is opened anew on each call, so the redirection state of that moment decides which
    // file is read.
    UniqueFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    BYTE header[4096];
    DWORD read = 0;
    // The DOS header is 0x40 bytes long, and its last field, at 0x3C, gives the offset of the PE
    // header.
    if (!file || !::ReadFile(file.Get(), header, sizeof header, &read, nullptr) || read < 0x40)
        return 0;
    DWORD offset = *reinterpret_cast<const DWORD*>(header + 0x3C);
    // The PE signature takes four bytes and the machine word follows it, hence offset + 4 for the
    // read and offset + 6 for its end.
    return offset + 6 <= read ? *reinterpret_cast<const WORD*>(header + offset + 4) : 0;
}

// The test prefix is 64-bit: its System32 holds 64-bit libraries, which a
// 32-bit process sees only with redirection switched off.
TEST(Wow64, TheSwitchShowsTheRealSystemFolderToThisThread)
{
    LoadWow64Functions();
    EXPECT_TRUE(IsWow64());
    EXPECT_EQ(GetPlatformKind(), 2);
    const std::wstring kernel32 = GetSystemFolder() + L"\\kernel32.dll";
    EXPECT_EQ(ImageMachine(kernel32), IMAGE_FILE_MACHINE_I386);
    {
        Wow64RedirectionState redirection;
        DisableWow64Redirection(redirection);
        EXPECT_TRUE(redirection.active);
        EXPECT_EQ(ImageMachine(kernel32), IMAGE_FILE_MACHINE_AMD64);
        RevertWow64Redirection(redirection);
        EXPECT_FALSE(redirection.active);
        EXPECT_EQ(ImageMachine(kernel32), IMAGE_FILE_MACHINE_I386);
        // Reverting twice must do no harm: the same state object can still switch redirection off
        // again. The scope then ends with it off, which leaves the revert to the destructor.
        RevertWow64Redirection(redirection);
        DisableWow64Redirection(redirection);
        EXPECT_EQ(ImageMachine(kernel32), IMAGE_FILE_MACHINE_AMD64);
    }
    EXPECT_EQ(ImageMachine(kernel32), IMAGE_FILE_MACHINE_I386) << "the state reverts when it goes";
}

TEST(Wow64, AProgramStartedWithRedirectionOffIsTheSystemsOwn)
{
    const std::wstring cmd = GetSystemFolder() + L"\\cmd.exe";
    // Windows sets this variable to match the bitness of the process, so the exit code tells which
    // cmd.exe ran.
    const std::wstring reportBitness = L"cmd.exe /c if \"%PROCESSOR_ARCHITECTURE%\"==\"AMD64\" (exit 64) else (exit 32)";
    DWORD exitCode = 0;
    ASSERT_TRUE(RunProcessAndWait(cmd, reportBitness, &exitCode, CREATE_NO_WINDOW));
    EXPECT_EQ(exitCode, 32u);
    ASSERT_TRUE(RunProcessAndWait(cmd, reportBitness, &exitCode, CREATE_NO_WINDOW, true));
    EXPECT_EQ(exitCode, 64u);
    EXPECT_EQ(ImageMachine(GetSystemFolder() + L"\\kernel32.dll"), IMAGE_FILE_MACHINE_I386)
        << "redirection is back on after the start";
    EXPECT_FALSE(RunProcessAndWait(GetSystemFolder() + L"\\no such program.exe", L"x", &exitCode));
}

TEST(Wow64, TheShellOpensALongPathWithoutItsPrefix)
{
    DWORD exitCode = 0;
    EXPECT_TRUE(ShellExecuteAndWait(L"\\\\?\\" + GetSystemFolder() + L"\\cmd.exe", L"/c exit 5", &exitCode));
    EXPECT_EQ(exitCode, 5u);
}

TEST(Wow64, TheTestPrefixIs64BitWindows7)
{
    EXPECT_EQ(GetOsVersionCode(), 44);
}

}  // namespace
