/*
 * Checks temporary names and system paths against the real file system. The helpers differ in what
 * they leave behind: CreateTempFileName makes a file the caller must delete, while
 * GetUniqueTempFileName yields only an unused name.
 */
#include "core/FileExistence.h"
#include "core/PathText.h"
#include "core/SystemPaths.h"
#include "core/TempFiles.h"
#include "core/Text.h"
#include "tests/NarrowText.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(TempFiles, TheTempFolderInBothStyles)
{
    std::wstring normal = GetTempDirectory();
    ASSERT_FALSE(normal.empty());
    EXPECT_NE(normal.back(), L'\\');
    // Both helpers must name the same folder, apart from the final backslash.
    EXPECT_EQ(GetTempPathWithBackslash(), normal + L'\\');
    EXPECT_TRUE(FolderExists(normal));
}

TEST(TempFiles, ACreatedNameIsAFileAndAReservedNameIsNot)
{
    std::wstring created = CreateTempFileName(L"tst");
    ASSERT_FALSE(created.empty());
    EXPECT_EQ(GetParentFolder(created), GetTempDirectory());
    EXPECT_TRUE(FileExists(created)) << Narrow(created);
    ::DeleteFileW(created.c_str());

    std::wstring reserved;
    ASSERT_TRUE(GetUniqueTempFileName(L"tst", reserved));
    EXPECT_EQ(GetDirectory(reserved), GetTempDirectory());
    EXPECT_TRUE(StartsWith(GetFileName(reserved), L"tst")) << Narrow(reserved);
    // Nothing exists under the reserved name yet, so there is nothing to delete here.
    EXPECT_FALSE(FileExists(reserved)) << Narrow(reserved);

    std::wstring log = GetUniqueLogFileName();
    EXPECT_TRUE(StartsWith(GetFileName(log), L"log")) << Narrow(log);
    EXPECT_NE(log, reserved);
}

TEST(SystemPaths, TheExecutableAndTheFixedDrives)
{
    std::wstring self = GetModuleFilePath();
    // Lower-cased first, since the system may report the file name in another case.
    EXPECT_EQ(ToLower(GetFileName(self)), L"unit_tests.exe");
    EXPECT_TRUE(FileExists(self));
    std::vector<std::wstring> drives = GetFixedDrives();
    // Drives are listed as root paths with their backslash.
    EXPECT_NE(std::find(drives.begin(), drives.end(), L"C:\\"), drives.end());
}

}  // namespace
