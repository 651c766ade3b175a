/*
 * Exercises BinaryFileMap, which writes the binary streams of a package into a temp folder named
 * after the process, hands out their paths and deletes what it wrote when it is destroyed. The
 * tests give the map a session, then let it create the folder, then extract at start or on demand;
 * without the folder, GetFile returns an empty path. The tests share one folder path, so a test
 * that leaves the folder behind makes the next SetUp fail.
 */
#include "core/Handle.h"
#include "core/PathText.h"
#include "core/TempFiles.h"
#include "dialogs/drawing/BinaryFileMap.h"
#include "session/msi/MsiSession.h"
#include "tests/unit/MsiFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// True for files and directories alike; a failed attribute query counts as absent.
bool Exists(const std::wstring& path)
{
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring FixtureStream(const std::wstring& file)
{
    return FixturePath(L"session\\Binary\\" + file);
}

class BinaryFiles : public ::testing::Test {
protected:
    // Must stay declared before session_, which is built from its raw handle and has to be
    // destroyed first.
    UniqueMsiHandle install_ = OpenFixturePackage(L"dialogs.msi", false);
    MsiSession session_{install_.Get()};
    const std::wstring folder_ = BinaryFolderPath();

    void SetUp() override
    {
        ASSERT_TRUE(install_);
        ASSERT_FALSE(Exists(folder_));
    }
    // RemoveDirectoryW removes empty directories only, so a test has to delete its own files
    // first.
    void TearDown() override { ::RemoveDirectoryW(folder_.c_str()); }
};

TEST_F(BinaryFiles, SmallStreamsAreWrittenAtStartAndLargeOnesWhenAskedFor)
{
    EXPECT_EQ(GetFileName(folder_), L"QM_EXTUI_BIN_" + std::to_wstring(::GetCurrentProcessId()));
    EXPECT_EQ(GetParentFolder(folder_), GetTempDirectory());
    std::wstring small, big;
    {
        // The scope ends the map's life, so the checks after it see what its destructor removed.
        BinaryFileMap map;
        map.SetSession(&session_);
        ASSERT_TRUE(map.CreateFolder());
        EXPECT_EQ(map.CurrentFolder(), folder_);
        map.ExtractAtStart();

        // With false, GetFile looks up what is already extracted and writes nothing.
        small = map.GetFile(L"small", false);
        EXPECT_EQ(small, folder_ + L"\\small");
        EXPECT_EQ(ReadWholeFile(small), ReadWholeFile(FixtureStream(L"small.bin")));
        EXPECT_EQ(map.GetFile(L"big", false), L"");
        EXPECT_FALSE(Exists(folder_ + L"\\big"));

        big = map.GetFile(L"big");
        EXPECT_EQ(big, folder_ + L"\\big");
        EXPECT_EQ(ReadWholeFile(big), ReadWholeFile(FixtureStream(L"big.bin")));
        // Found again without writing it again.
        ASSERT_TRUE(::DeleteFileW(big.c_str()));
        // The path comes from the map's memory, so it is returned even though the file is gone.
        EXPECT_EQ(map.GetFile(L"big"), big);
        EXPECT_FALSE(Exists(big));

        EXPECT_EQ(map.GetFile(L"NoSuchStream"), L"");
        EXPECT_EQ(map.GetFile(L"Small"), L"");
    }
    EXPECT_FALSE(Exists(small));
    EXPECT_FALSE(Exists(folder_));
}

TEST_F(BinaryFiles, NamesThatAreNotPlainFileNamesNeverBecomeFiles)
{
    // The place that "..\outside" would reach from inside the folder.
    const std::wstring outside = GetParentFolder(folder_) + L"\\outside";
    ::DeleteFileW(outside.c_str());
    BinaryFileMap map;
    map.SetSession(&session_);
    ASSERT_TRUE(map.CreateFolder());
    map.ExtractAtStart();
    for (const wchar_t* name : {L"..\\outside", L"NUL", L"..", L"C:\\outside", L"a/b", L"a:b"})
        EXPECT_EQ(map.GetFile(name), L"") << name;
    EXPECT_FALSE(Exists(outside));

    // A sink report of a path beside the folder is not taken either.
    map.OnExtracted(L"planted", outside);
    // This path begins with the folder's own text yet resolves beside it, so a plain prefix
    // comparison would let it through.
    map.OnExtracted(L"..\\outside", folder_ + L"\\..\\outside");
    EXPECT_EQ(map.GetFile(L"planted", false), L"");
    EXPECT_EQ(map.GetFile(L"..\\outside", false), L"");

    // The first path of a name stays.
    map.OnExtracted(L"small", folder_ + L"\\small-again");
    EXPECT_EQ(map.GetFile(L"small", false), folder_ + L"\\small");
}

TEST_F(BinaryFiles, WithoutAFolderNothingIsWritten)
{
    BinaryFileMap map;
    map.SetSession(&session_);
    map.ExtractAtStart();
    EXPECT_EQ(map.GetFile(L"small"), L"");
    EXPECT_FALSE(Exists(folder_));

    // A file in the folder's place.
    {
        // The handle must be closed before the file can be deleted below, hence the inner scope.
        UniqueFileHandle file(::CreateFileW(folder_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
        ASSERT_TRUE(file);
    }
    EXPECT_FALSE(map.CreateFolder());
    EXPECT_EQ(map.GetFile(L"small"), L"");
    ::DeleteFileW(folder_.c_str());
}

TEST_F(BinaryFiles, AFolderThatWasThereBeforeStaysAndOnlyTheFilesWrittenGo)
{
    ASSERT_TRUE(::CreateDirectoryW(folder_.c_str(), nullptr));
    const std::wstring earlier = folder_ + L"\\earlier.txt";
    {
        UniqueFileHandle file(::CreateFileW(earlier.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
        ASSERT_TRUE(file);
    }
    {
        BinaryFileMap map;
        map.SetSession(&session_);
        ASSERT_TRUE(map.CreateFolder());
        // Extracted on demand, without ExtractAtStart.
        EXPECT_EQ(map.GetFile(L"long"), folder_ + L"\\long");
    }
    EXPECT_FALSE(Exists(folder_ + L"\\long"));
    EXPECT_TRUE(Exists(earlier));
    ::DeleteFileW(earlier.c_str());
}

}  // namespace
