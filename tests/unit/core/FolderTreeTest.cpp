/*
 * Exercises making, remembering and removing folder trees on the real disk, each test in its own
 * work folder. Creation reports the folders it made, outermost first, and that list is what
 * undoing and cleanup build on. The last test puts a link into a tree to show that deletion stops
 * at it; the helpers before it make that link on Windows and on Wine.
 */
#include "core/CleanupList.h"
#include "core/FolderTree.h"

#include "tests/unit/WorkFolder.h"

#include <winioctl.h>

namespace {

using Folders = std::vector<std::wstring>;

class FolderTree : public WorkFolder {};

TEST_F(FolderTree, CreatesTheFoldersOfAFileOrOfAFolder)
{
    Folders created;
    // With false the last part is taken as a file name, so only a and a\b are made. The same path
    // with true makes file.txt as a folder.
    EXPECT_EQ(CreateDirectoryTree(At(L"a\\b\\file.txt"), false, &created), 0u);
    EXPECT_EQ(created, (Folders{At(L"a"), At(L"a\\b")}));
    EXPECT_FALSE(Exists(At(L"a\\b\\file.txt")));

    created.clear();
    EXPECT_EQ(CreateDirectoryTree(At(L"a\\b\\file.txt"), true, &created), 0u);
    // Only folders that were really made are listed; a and a\b existed by now.
    EXPECT_EQ(created, (Folders{At(L"a\\b\\file.txt")}));
    EXPECT_TRUE(Exists(At(L"a\\b\\file.txt")));

    EXPECT_EQ(CreateDirectoryTree(At(L"a\\b"), true), 0u) << "an existing folder is no failure";
}

TEST_F(FolderTree, AFolderMakerMakesEachFolderOnceUntilItForgets)
{
    FolderMaker folders;
    Folders created;
    EXPECT_EQ(folders.Make(At(L"a\\b\\"), &created), 0u);
    EXPECT_EQ(created, (Folders{At(L"a"), At(L"a\\b")}));
    EXPECT_EQ(folders.Make(At(L"a\\c"), &created), 0u);
    // The list is appended to, and a is missing from the new part because it is already known.
    EXPECT_EQ(created, (Folders{At(L"a"), At(L"a\\b"), At(L"a\\c")}));

    // Known folders are not asked for again, even when they went meanwhile.
    ASSERT_TRUE(::RemoveDirectoryW(At(L"a\\b").c_str()));
    // Success here only means that the folder was made once: it is gone from the disk and stays so
    // until Forget.
    EXPECT_EQ(folders.Make(At(L"a\\b"), &created), 0u);
    EXPECT_FALSE(Exists(At(L"a\\b")));
    folders.Forget();
    EXPECT_EQ(folders.Make(At(L"a\\b"), &created), 0u);
    EXPECT_TRUE(Exists(At(L"a\\b")));
    EXPECT_EQ(created.back(), At(L"a\\b"));

    // "|" isn't allowed in Windows names, which makes the creation fail reliably.
    EXPECT_EQ(folders.Make(At(L"a\\bad|name"), &created), static_cast<DWORD>(ERROR_INVALID_NAME));
    EXPECT_EQ(folders.Make(At(L"a\\bad|name"), &created), static_cast<DWORD>(ERROR_INVALID_NAME))
        << "a failure is not remembered";
}

TEST_F(FolderTree, AFailedTreeTakesBackOnlyWhatItCreated)
{
    MakeFolder(L"there");
    // An entry from an earlier call must survive the rollback, which removes only what the failed
    // call added: there\new goes from the disk and from the list.
    Folders created{L"earlier entry"};
    EXPECT_EQ(CreateDirectoryTree(At(L"there\\new\\bad|name\\x"), true, &created), static_cast<DWORD>(ERROR_INVALID_NAME));
    EXPECT_EQ(created, Folders{L"earlier entry"});
    EXPECT_FALSE(Exists(At(L"there\\new")));
    EXPECT_TRUE(Exists(At(L"there")));
}

TEST_F(FolderTree, FoldersAreRemovedUpToTheTopWhileEmpty)
{
    MakeFolder(L"t");
    MakeFolder(L"t\\a");
    MakeFolder(L"t\\a\\b");
    // The top folder stays even when it is empty, and a trailing backslash on either path makes no
    // difference.
    RemoveFoldersUpTo(At(L"t\\a\\b"), At(L"t\\"));
    EXPECT_FALSE(Exists(At(L"t\\a")));
    EXPECT_TRUE(Exists(At(L"t")));

    MakeFolder(L"t\\a");
    // This file keeps t\a from being empty, so removal stops after t\a\b.
    MakeFile(L"t\\a\\kept.txt");
    MakeFolder(L"t\\a\\b");
    RemoveFoldersUpTo(At(L"t\\a\\b\\"), At(L"t"));
    EXPECT_FALSE(Exists(At(L"t\\a\\b")));
    EXPECT_TRUE(Exists(At(L"t\\a\\kept.txt")));
}

TEST_F(FolderTree, CleanupListsDeleteFilesInOrderAndFoldersInnermostFirst)
{
    MakeFolder(L"x");
    MakeFolder(L"x\\y");
    MakeFolder(L"full");
    MakeFile(L"full\\file.txt");
    MakeFile(L"one.tmp");
    MakeFile(L"two.tmp");
    {
        // The lists do their work when the block ends. Locals are destroyed in reverse order, so
        // the files go before the folders.
        CleanupList folders(CleanupMode::Folders);
        // Outermost first, as creation reports them. Working from the back, the list removes x\y
        // before x, which would otherwise not be empty. A folder that still holds a file stays,
        // and a missing one is passed over.
        folders.paths = {At(L"x"), At(L"x\\y"), At(L"full"), At(L"never created")};
        CleanupList files(CleanupMode::Files);
        files.paths = {At(L"one.tmp"), At(L"two.tmp")};
    }
    EXPECT_FALSE(Exists(At(L"x")));
    EXPECT_FALSE(Exists(At(L"one.tmp")));
    EXPECT_FALSE(Exists(At(L"two.tmp")));
    EXPECT_TRUE(Exists(At(L"full\\file.txt")));
}

// A junction where the system can make one. Wine 8 cannot (it refuses the
// reparse point), but it shows a Unix symbolic link to a folder as a folder
// reparse point, and it can start /bin/ln to make one.
bool MakeFolderLink(const std::wstring& link, const std::wstring& target)
{
    if (!::CreateDirectoryW(link.c_str(), nullptr))
        return false;
    {
        // FILE_FLAG_BACKUP_SEMANTICS is needed to open a folder at all, and
        // FILE_FLAG_OPEN_REPARSE_POINT opens the link itself instead of its target. The inner
        // block ends the handle's life before the folder is removed below.
        UniqueFileHandle handle(::CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                              FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        // A junction stores its target as an NT path, hence the prefix; the print name holds the
        // plain path.
        const std::wstring substitute = L"\\??\\" + target;
        // The layout of a mount point's reparse data: an 8-byte header, four name fields of 8
        // bytes together, then both names, each with a terminating null. Zero initialization
        // supplies the nulls and the substitute offset of 0.
        struct {
            DWORD tag;
            WORD dataLength, reserved, substituteOffset, substituteLength, printOffset, printLength;
            wchar_t names[MAX_PATH * 2 + 2];
        } mountPoint{};
        mountPoint.tag = IO_REPARSE_TAG_MOUNT_POINT;
        mountPoint.substituteLength = static_cast<WORD>(substitute.size() * sizeof(wchar_t));
        mountPoint.printOffset = static_cast<WORD>(mountPoint.substituteLength + sizeof(wchar_t));
        mountPoint.printLength = static_cast<WORD>(target.size() * sizeof(wchar_t));
        substitute.copy(mountPoint.names, substitute.size());
        target.copy(mountPoint.names + substitute.size() + 1, target.size());
        // Lengths are in bytes and leave out the nulls. For the target C:\t the substitute name
        // has 8 characters, so substituteLength is 16, printOffset 18 and printLength 8. That
        // makes dataLength 8 + 18 + 8 + 2 = 36, and 44 bytes are sent with the header.
        mountPoint.dataLength = static_cast<WORD>(8 + mountPoint.printOffset + mountPoint.printLength + sizeof(wchar_t));
        DWORD returned = 0;
        if (handle && ::DeviceIoControl(handle.Get(), FSCTL_SET_REPARSE_POINT, &mountPoint, mountPoint.dataLength + 8,
                                        nullptr, 0, &returned, nullptr))
            return true;
    }
    ::RemoveDirectoryW(link.c_str());

    using UnixName = char*(CDECL*)(const wchar_t*);
    // Looked up at run time because only Wine exports it; on Windows the lookup gives null and the
    // function reports failure.
    auto unixName = reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (unixName == nullptr)
        return false;
    // The returned name is allocated on the process heap and belongs to the caller, so it is
    // copied and then freed.
    auto toUnix = [&](const std::wstring& path) {
        char* name = unixName(path.c_str());
        std::wstring wide = name ? std::wstring(name, name + strlen(name)) : std::wstring();
        ::HeapFree(::GetProcessHeap(), 0, name);
        return wide;
    };
    // The folder made at the start has been removed by now; otherwise ln would put the link inside
    // it. CreateProcessW may write to the command line, so it has to be a modifiable string.
    std::wstring commandLine = L"ln -s \"" + toUnix(target) + L"\" \"" + toUnix(link) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(L"Z:\\bin\\ln", commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &process))
        return false;
    // Wine hands back no process handle for a Unix program: wait for the link to show.
    UniqueKernelHandle processOwner(process.hProcess), threadOwner(process.hThread);
    // Allows about ten seconds, 100 tries of 100 ms, for the link to appear.
    for (int tries = 0; tries < 100; ++tries) {
        DWORD attributes = ::GetFileAttributesW(link.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            return true;
        ::Sleep(100);
    }
    return false;
}

bool RunsOnWine()
{
    // ntdll exports this function only under Wine.
    return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

TEST_F(FolderTree, CleaningATreeRemovesALinkInsideButNotWhatItPointsTo)
{
    MakeFolder(L"target");
    MakeFile(L"target\\keep.txt");
    MakeFolder(L"target\\inner");
    MakeFile(L"target\\inner\\keep too.txt");
    MakeFolder(L"tree");
    MakeFile(L"tree\\own.txt");
    MakeFolder(L"tree\\sub");
    MakeFile(L"tree\\sub\\own too.txt");
    // The link sits one level down, so the deletion meets it while recursing. Without a link the
    // checks below would prove nothing, so the test stops here.
    ASSERT_TRUE(MakeFolderLink(At(L"tree\\sub\\link"), At(L"target")));

    DeleteFolderContents(At(L"tree"));
    ::RemoveDirectoryW(At(L"tree").c_str());

    // The target has a file at its top and one in a subfolder, so following the link to either
    // depth would be noticed.
    EXPECT_TRUE(Exists(At(L"target\\keep.txt")));
    EXPECT_TRUE(Exists(At(L"target\\inner\\keep too.txt")));
    EXPECT_FALSE(Exists(At(L"tree\\own.txt")));
    EXPECT_FALSE(Exists(At(L"tree\\sub\\own too.txt")));
    // Wine answers "folder not empty" when asked to remove a link to a folder
    // that holds files, so there the link, and the folders holding it, stay.
    if (!RunsOnWine()) {
        EXPECT_FALSE(Exists(At(L"tree")));
    }
}

}  // namespace
