/*
 * Pins the text-only path helpers through tables of inputs and results. The helpers differ on
 * purpose in what they do with backslashes: some bring a path to a normal form without an outer
 * backslash, some append one, and some only cut at the last one. The tables fix those differences,
 * so a change in one helper shows up as a changed row.
 */
#include "core/PathText.h"
#include "tests/NarrowText.h"

#include <gtest/gtest.h>

namespace {

TEST(PathText, NormalFormDropsOuterBackslashesAndResolvesDots)
{
    // A ".." never climbs above the root, so "C:\..\..\x" gives "C:\x" and a share name after its
    // server stays. A relative path has no root to stop at: in "..\a\..\..\b" the second ".."
    // cancels "a", the others are kept, and "..\..\b" remains. When nothing is left of a relative
    // path the result is ".".
    const struct {
        std::wstring_view path, expected;
    } cases[] = {
        {L"C:\\Temp\\\\", L"C:\\Temp"},
        {L"C:\\", L"C:"},
        {L"\\\\server\\share\\", L"\\\\server\\share"},
        {L"\\\\\\server", L"\\\\server"},
        {L"\\dir", L"dir"},
        {L"\\\\", L""},
        {L"", L""},
        {L"C:\\a\\..\\b", L"C:\\b"},
        {L"C:\\a\\.\\b\\.", L"C:\\a\\b"},
        {L"C:\\a\\b\\..\\..", L"C:"},
        {L"C:\\..\\..\\x", L"C:\\x"},
        {L"\\\\srv\\share\\..\\x", L"\\\\srv\\share\\x"},
        {L"\\\\?\\C:\\a\\..\\..\\b", L"\\\\?\\C:\\b"},
        {L"\\\\?\\UNC\\srv\\share\\..\\x", L"\\\\?\\UNC\\srv\\share\\x"},
        {L"..\\a\\..\\..\\b", L"..\\..\\b"},
        {L"a\\..", L"."},
        {L"C:\\a..\\.b\\...", L"C:\\a..\\.b\\..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormalizedPath(c.path), c.expected) << Narrow(c.path);
}

TEST(PathText, NamesAndParentsInNormalForm)
{
    // The file name is what follows the last backslash as written, so "C:\a\" has none and its
    // parent is "C:\a". The parent comes back in normal form, with "C:\a\..\b" resolved to "C:\b".
    const struct {
        std::wstring_view path, fileName, parent;
    } cases[] = {
        {L"C:\\a\\b.txt", L"b.txt", L"C:\\a"},
        {L"C:\\file", L"file", L"C:"},
        {L"C:\\a\\", L"", L"C:\\a"},
        {L"name", L"name", L""},
        {L"\\\\srv\\share\\x", L"x", L"\\\\srv\\share"},
        {L"C:\\a\\..\\b\\c", L"c", L"C:\\b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetFileName(c.path), c.fileName) << Narrow(c.path);
        EXPECT_EQ(GetParentFolder(c.path), c.parent) << Narrow(c.path);
    }
}

TEST(PathText, JoinAddsOneBackslashAndANormalPart)
{
    // JoinPath normalizes the part but takes the path as it stands: "C:\t\" plus "x" gives two
    // backslashes, so callers pass a path without a final one. A part that normalizes to nothing
    // leaves the path unchanged, and an empty path gets no separator.
    const struct {
        std::wstring_view path, part, expected;
    } cases[] = {
        {L"", L"\\a\\", L"a"},
        {L"C:", L"x", L"C:\\x"},
        {L"C:\\t", L"\\\\", L"C:\\t"},
        {L"C:\\t", L"", L"C:\\t"},
        {L"C:\\t", L"sub\\..\\y\\", L"C:\\t\\y"},
        {L"C:\\t\\", L"x", L"C:\\t\\\\x"},
    };
    for (const auto& c : cases) {
        std::wstring path(c.path);
        JoinPath(path, c.part);
        EXPECT_EQ(path, c.expected) << Narrow(c.path) << " + " << Narrow(c.part);
    }
    // WithBackslash appends without looking, even to an empty text or after a backslash.
    // AddBackslash, tested below, does look.
    EXPECT_EQ(WithBackslash(L""), L"\\");
    EXPECT_EQ(WithBackslash(L"C:\\"), L"C:\\\\");
    EXPECT_EQ(WithBackslash(L"C:"), L"C:\\");
}

TEST(PathText, FolderStyleEndsWithOneBackslash)
{
    // AddBackslash leaves an empty path and one that already ends in a backslash alone.
    // GetDirectory cuts at the last backslash without normalizing and yields an empty text when
    // there is none, as for "C:".
    const struct {
        std::wstring_view path, withBackslash, directory;
    } cases[] = {
        {L"", L"", L""},
        {L"C:\\t", L"C:\\t\\", L"C:"},
        {L"C:\\t\\", L"C:\\t\\", L"C:\\t"},
        {L"C:", L"C:\\", L""},
        {L"setup.exe", L"setup.exe\\", L""},
        {L"\\\\srv\\share\\setup.exe", L"\\\\srv\\share\\setup.exe\\", L"\\\\srv\\share"},
    };
    for (const auto& c : cases) {
        std::wstring path(c.path);
        AddBackslash(path);
        EXPECT_EQ(path, c.withBackslash) << Narrow(c.path);
        EXPECT_EQ(GetDirectory(c.path), c.directory) << Narrow(c.path);
    }
}

TEST(PathText, ExtensionsAreFoundAtTheLastDotAnywhere)
{
    // The last dot counts even inside a folder name: "C:\rel1.2\setup" has the extension
    // ".2\setup", and replacing it drops the file name too. Without a dot nothing is replaced or
    // added.
    const struct {
        std::wstring_view path, extension, ending, replaced;
    } cases[] = {
        {L"C:\\t\\a.msi", L".msi", L".x64.msi", L"C:\\t\\a.x64.msi"},
        {L"C:\\rel1.2\\setup", L".2\\setup", L".msi", L"C:\\rel1.msi"},
        {L"C:\\t\\noext", L"", L".msi", L"C:\\t\\noext"},
        {L"archive.tar.gz", L".gz", L".zip", L"archive.tar.zip"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetExtension(c.path), c.extension) << Narrow(c.path);
        std::wstring path(c.path);
        ReplaceExtension(path, c.ending);
        EXPECT_EQ(path, c.replaced) << Narrow(c.path);
    }
    // Holds the nine characters Windows forbids in file names, each replaced by one underscore,
    // while the dot and the space stay.
    std::wstring name = L"a<b>c:d\"e/f\\g|h?i*j. k";
    ReplaceInvalidFileNameChars(name);
    EXPECT_EQ(name, L"a_b_c_d_e_f_g_h_i_j. k");
}

TEST(PathText, UncAndLongPathForms)
{
    // A UNC path needs a character after its two backslashes, and "\\?" counts as neither form.
    // The long prefix needs its full four characters, and a path that has it is not reported as
    // UNC.
    const struct {
        std::wstring_view path;
        bool unc, longPrefix;
    } cases[] = {
        {L"\\\\srv\\share", true, false}, {L"\\\\x", true, false},     {L"\\\\", false, false},
        {L"\\\\?\\C:\\", false, true},    {L"\\\\?\\", false, true},   {L"\\\\?", false, false},
        {L"C:\\", false, false},          {L"\\dir", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsUncPath(c.path), c.unc) << Narrow(c.path);
        EXPECT_EQ(HasLongPathPrefix(c.path), c.longPrefix) << Narrow(c.path);
    }
}

TEST(PathText, ComponentsStartWithTheRoot)
{
    // The root stays whole in the first component, with the long prefix or the server's two
    // backslashes. A single leading or final backslash adds no component, but a doubled one in the
    // middle adds an empty one.
    const struct {
        std::wstring_view path;
        std::vector<std::wstring> components;
    } cases[] = {
        {L"\\\\?\\C:\\a\\b", {L"\\\\?\\C:", L"a", L"b"}},
        {L"\\\\srv\\share\\x", {L"\\\\srv", L"share", L"x"}},
        {L"C:\\a\\", {L"C:", L"a"}},
        {L"C:\\a\\\\b", {L"C:", L"a", L"", L"b"}},
        {L"C:", {L"C:"}},
        {L"\\a\\b", {L"a", L"b"}},
        {L"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitPathComponents(c.path), c.components) << Narrow(c.path);
}

TEST(PathText, CleanPathTrimsComponentsAndResolvesDots)
{
    // Spaces and dots at the end of a component go, and empty components vanish. No backslash
    // follows a bracketed folder reference, since Windows Installer folder properties already end
    // with one, and ".." cannot remove the reference.
    const struct {
        std::wstring_view path, expected;
    } cases[] = {
        {L"C:\\foo. \\\\bar", L"C:\\foo\\bar"},
        {L"[ProgramFilesFolder]\\My App \\", L"[ProgramFilesFolder]My App"},
        {L"[TempFolder]\\..\\x", L"[TempFolder]x"},
        {L"C:\\a\\..\\b", L"C:\\b"},
        {L"C:\\a\\.\\b.", L"C:\\a\\b"},
        {L"C:\\..\\b", L"C:\\b"},
        {L"\\\\?\\C:\\a.\\..\\b", L"\\\\?\\C:\\b"},
        {L"..\\x", L"..\\x"},
        {L"\\\\srv\\share\\d ", L"\\\\srv\\share\\d"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CleanPath(c.path), c.expected) << Narrow(c.path);
}

}  // namespace
