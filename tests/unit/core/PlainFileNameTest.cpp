#include "core/PlainFileName.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PlainFileName, OnlyNamesOfAFileInTheFolderItselfPass)
{
    struct Case {
        const wchar_t* name;
        bool plain;
    } cases[] = {
        {L"banner.bmp", true},
        {L"a..b", true},
        {L"CONSOLE.txt", true},
        {L"COM10", true},
        {L"", false},
        {L".", false},
        {L"..", false},
        {L"... ", false},
        {L"..\\up", false},
        {L"sub\\file", false},
        {L"sub/file", false},
        {L"C:file", false},
        {L"\\\\server\\share", false},
        {L"name:stream", false},
        {L"tab\tname", false},
        {L"wild*", false},
        {L"NUL", false},
        {L"con.txt", false},
        {L"Lpt1 .dat", false},
        {L"COM9", false},
        // The system would drop what ends them, or take them for a device.
        {L"a.", false},
        {L"x.msi...", false},
        {L"zq ", false},
        {L"CONIN$", false},
        {L"conout$.txt", false},
        {L"CLOCK$", false},
        {L"COM\u00B9", false},
        {L"LPT\u00B3.log", false},
        {L"COM\u00B4", true},
        {L"CONIN", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPlainFileName(c.name), c.plain) << c.name;
    // One name is at most 255 characters long.
    EXPECT_TRUE(IsPlainFileName(std::wstring(255, L'n')));
    EXPECT_FALSE(IsPlainFileName(std::wstring(256, L'n')));
}

TEST(PlainFileName, RelativePathsPassOnlyWhenEveryPartIsAPlainName)
{
    struct Case {
        const wchar_t* path;
        bool plain;
    } cases[] = {
        {L"product.msi", true},
        {L"cabs\\data1.cab", true},
        {L"a\\b\\c.txt", true},
        {L"", false},
        {L"\\rooted.txt", false},
        {L"trailing\\", false},
        {L"double\\\\slash", false},
        {L"..\\up.txt", false},
        {L"down\\..\\..\\up.txt", false},
        {L"sub\\.\\file", false},
        {L"C:\\file", false},
        {L"C:file", false},
        {L"\\\\127.0.0.1\\share\\file", false},
        {L"sub/file", false},
        {L"file:stream", false},
        {L"\x01" L"file", false},
        {L"sub\\NUL", false},
        {L"zq \\file", false},
        {L"sub.\\file", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPlainRelativePath(c.path), c.plain) << c.path;
}

}  // namespace
