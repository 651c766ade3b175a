/*
 * Pins what IsFullFolderPath accepts through one table of paths and expected answers. A path
 * passes when it starts with a drive letter, colon and backslash, or with a server and a share,
 * and holds plain names after that. Dot components, unresolved references, wildcards, device names
 * and control characters make it fail.
 */
#include "core/FullFolderPath.h"

#include <gtest/gtest.h>

namespace {

TEST(FullFolderPath, FullPathsOfPlainNamesOnly)
{
    const struct {
        std::wstring_view path;
        bool full;
    } cases[] = {
        {L"C:\\", true},
        {L"c:\\Program Files (x86)\\My App 2.0\\", true},
        {L"C:\\Users\\me\\Temp\\\\Extract\\", true},
        {L"\\\\127.0.0.1\\share\\setup\\", true},
        {L"\\\\server\\share", true},
        {L"C:\\a\\..\\Windows\\", false},
        {L"C:\\a\\.\\b", false},
        {L"..\\outside\\", false},
        {L"relative\\folder\\", false},
        {L"\\rooted\\folder\\", false},
        {L"[NoSuchFolder]App\\", false},
        {L"%UNDEFINED%\\App\\", false},
        {L"C:", false},
        {L"C:folder\\", false},
        {L"1:\\folder\\", false},
        {L"C:\\a:stream\\", false},
        {L"C:\\a/b\\", false},
        {L"C:\\a*\\", false},
        {L"C:\\con\\", false},
        {L"C:\\tab\there\\", false},
        {L"\\\\?\\C:\\folder\\", false},
        {L"\\\\.\\C:\\", false},
        {L"\\\\server\\", false},
        {L"\\\\\\share\\x", false},
        {L"", false},
    };
    // The path is narrowed character by character for the failure message, which holds up because
    // the rows use ASCII only.
    for (const auto& c : cases)
        EXPECT_EQ(IsFullFolderPath(c.path), c.full) << std::string(c.path.begin(), c.path.end());
}

}  // namespace
