/*
 * Checks the tests for existing files and folders and the splitting of a path into its existing
 * part and the rest. Each test starts in a fresh work folder holding one file and one subfolder,
 * made by the fixture's constructor after the base class has made the folder itself.
 */
#include "core/FileExistence.h"
#include "tests/NarrowText.h"

#include "tests/unit/WorkFolder.h"

namespace {

class FileExistence : public WorkFolder {
protected:
    FileExistence()
    {
        MakeFile(L"file.txt");
        MakeFolder(L"sub");
    }
};

TEST_F(FileExistence, FilesAndFoldersAreTestedApart)
{
    // A folder named without a trailing backslash counts as a file as well; with the backslash it
    // is only a folder.
    const struct {
        std::wstring path;
        bool file, folder;
    } cases[] = {
        {At(L"file.txt"), true, false},
        {At(L"sub"), true, true},
        {At(L"sub\\"), false, true},
        {At(L"missing"), false, false},
        {L"C:\\", false, true},
        {L".", false, true},
        {L"", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileExists(c.path), c.file) << Narrow(c.path);
        EXPECT_EQ(FolderExists(c.path), c.folder) << Narrow(c.path);
    }
}

TEST_F(FileExistence, ARelativeNameIsNeverAFile)
{
    wchar_t previous[MAX_PATH];
    ::GetCurrentDirectoryW(MAX_PATH, previous);
    // The file does exist under this relative name now, so the FALSE below comes from the name
    // being relative.
    ASSERT_TRUE(::SetCurrentDirectoryW(root.c_str()));
    EXPECT_FALSE(FileExists(L"file.txt"));
    EXPECT_TRUE(FolderExists(L"sub"));
    ::SetCurrentDirectoryW(previous);
}

TEST_F(FileExistence, TheExistingPartOfAPathIsSplitFromTheRest)
{
    const struct {
        std::wstring path, existing, remainder;
    } cases[] = {
        {At(L"sub\\new\\deeper"), At(L"sub"), L"new\\deeper"},
        {At(L"sub\\new\\deeper\\"), At(L"sub"), L"new\\deeper"},
        {At(L"sub\\"), At(L"sub"), L"as given"},
        {At(L"file.txt\\x"), At(L"file.txt"), L"x"},
        {L"no such name", L"", L"no such name"},
        {L"", L"", L"as given"},
    };
    for (const auto& c : cases) {
        // The remainder is left untouched when the whole path exists or the path is empty; this
        // starting text makes that visible.
        std::wstring remainder = L"as given";
        EXPECT_EQ(SplitExistingPath(c.path, remainder), c.existing) << Narrow(c.path);
        EXPECT_EQ(remainder, c.remainder) << Narrow(c.path);
    }
}

}  // namespace
