/*
 * Checks the text rules for package paths: the extraction folder in its long-path form, the
 * changed extension, the subfolder name taken from a product code, and whether one path lies
 * inside another. The tables pair an input with its expected text; only the row with a relative
 * folder depends on where the tests run.
 */
#include "setup/package/PackagePaths.h"

#include "core/PathText.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

std::wstring CurrentFolder()
{
    wchar_t buffer[MAX_PATH];
    // The length leaves out the terminator, so the view below holds just the path.
    const DWORD length = ::GetCurrentDirectoryW(MAX_PATH, buffer);
    return WithBackslash(NormalizedPath(std::wstring_view(buffer, length)));
}

TEST(PackagePaths, TheExtractionFolderIsAbsoluteBeforeItGetsTheLongPathPrefix)
{
    // Behind the long-path prefix Windows no longer resolves dots or forward slashes, so both must
    // be gone before it is added. A network path gets no prefix, a prefixed one gets no second,
    // and an empty one stays empty.
    struct Case {
        std::wstring folder;
        std::wstring expected;
    } cases[] = {
        {L"C:\\setup files", L"\\\\?\\C:\\setup files\\"},
        {L"C:\\setup\\..\\other\\.\\files\\", L"\\\\?\\C:\\other\\files\\"},
        {L"C:/forward/slashes", L"\\\\?\\C:\\forward\\slashes\\"},
        {L"relative\\folder", L"\\\\?\\" + CurrentFolder() + L"relative\\folder\\"},
        {L"\\\\127.0.0.1\\share\\setup", L"\\\\127.0.0.1\\share\\setup\\"},
        {L"\\\\?\\C:\\already\\", L"\\\\?\\C:\\already\\"},
        {L"", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToExtractionFolder(c.folder), c.expected) << c.folder;
}

TEST(PackagePaths, TheMsiExtensionReplacesOnlyTheLastComponentsOwn)
{
    // Only a dot after the last backslash starts an extension: the one in "x.v2" belongs to a
    // folder, and of "main.tar.pkg" only ".pkg" is replaced.
    struct Case {
        std::wstring path;
        std::wstring expected;
    } cases[] = {
        {L"C:\\x\\main.pkg", L"C:\\x\\main.msi"},
        {L"C:\\x\\main.tar.pkg", L"C:\\x\\main.tar.msi"},
        {L"C:\\x.v2\\main", L"C:\\x.v2\\main"},
        {L"main", L"main"},
        {L"", L""},
    };
    for (Case& c : cases) {
        // The function changes its argument, so it gets a copy and the message can still show the
        // input.
        std::wstring path = c.path;
        ReplaceLastExtension(path, L".msi");
        EXPECT_EQ(path, c.expected) << c.path;
    }
}

TEST(PackagePaths, TheSubfolderFromTheProductCodeIsOnePlainNameOrNothing)
{
    // The last character is dropped and the seven before it are taken, be it a brace or not:
    // "12345678" gives "1234567". Seven characters in all are too few. "..\..\a" and "1234:67" are
    // long enough but are no plain names, so they give nothing.
    struct Case {
        std::wstring code;
        std::wstring expected;
    } cases[] = {
        {L"{8C3F4D21-6A1B-4E0C-9F77-1234567ABCDE}", L"67ABCDE"},
        {L"12345678", L"1234567"},
        {L"1234567", L""},
        {L"{ABC}", L""},
        {L"", L""},
        {L"x..\\..\\a}", L""},
        {L"{1234:67}", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExtractionSubfolderFromProductCode(c.code), c.expected) << c.code;
}

TEST(PackagePaths, OnlyPathsInsideTheFolderAreBelowIt)
{
    EXPECT_TRUE(IsStrictlyBelow(L"\\\\?\\C:\\Temp\\sub", L"\\\\?\\C:\\Temp\\"));
    EXPECT_TRUE(IsStrictlyBelow(L"\\\\?\\c:\\temp\\sub\\", L"\\\\?\\C:\\Temp\\"));
    EXPECT_FALSE(IsStrictlyBelow(L"\\\\?\\C:\\Temp\\", L"\\\\?\\C:\\Temp\\"));
    // A common beginning is not enough: "Temporary" starts with "Temp", but no backslash follows
    // there.
    EXPECT_FALSE(IsStrictlyBelow(L"\\\\?\\C:\\Temporary", L"\\\\?\\C:\\Temp"));
    EXPECT_FALSE(IsStrictlyBelow(L"\\\\?\\C:\\Other\\sub", L"\\\\?\\C:\\Temp\\"));
    EXPECT_EQ(WithoutLongPathPrefix(L"\\\\?\\C:\\Temp\\a.msi"), L"C:\\Temp\\a.msi");
    EXPECT_EQ(WithoutLongPathPrefix(L"\\\\127.0.0.1\\share\\a.msi"), L"\\\\127.0.0.1\\share\\a.msi");
}

}  // namespace
