/*
 * Checks IsPlainFileName against a table: ordinary names pass, while paths, dot names, colons,
 * control characters, wildcards and device names fail.
 */
#include "core/PlainFileName.h"

#include <gtest/gtest.h>

namespace {

TEST(PlainFileName, OnlyNamesOfAFileInTheFolderItselfPass)
{
    // A device name counts only as the whole part before the extension: con.txt fails, CONSOLE.txt
    // and COM10 pass.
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
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPlainFileName(c.name), c.plain) << c.name;
}

}  // namespace
