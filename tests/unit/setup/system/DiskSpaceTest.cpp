/*
 * Checks how free disk space is found for a folder. One test drives the query loop by itself,
 * starting from the first path and stepping to parents until none is left; the other asks for the
 * final yes or no against the real drives of the machine.
 */
#include "setup/system/DiskSpace.h"
#include "tests/NarrowText.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

std::wstring TempFolder()
{
    wchar_t buffer[MAX_PATH];
    DWORD length = ::GetTempPathW(MAX_PATH, buffer);
    return std::wstring(buffer, length);
}

TEST(DiskSpace, TheQueryWalksUpToTheRoot)
{
    const struct {
        std::wstring path;
        std::vector<std::wstring> asked;
    } cases[] = {
        {L"C:\\a\\b\\", {L"C:\\a\\b", L"C:\\a", L"C:\\"}},
        {L"C:\\", {L"C:"}},
        {L"D:\\setup", {L"D:\\setup", L"D:\\"}},
        {L"\\\\srv\\share\\dir", {L"\\\\srv\\share\\dir\\", L"\\\\srv\\share\\", L"\\\\srv\\"}},
        {L"\\\\?\\C:\\x\\y", {L"\\\\?\\C:\\x\\y\\", L"\\\\?\\C:\\x\\", L"\\\\?\\C:\\", L"\\\\?\\"}},
        {L"relative\\name", {L"relative\\name", L"relative\\"}},
    };
    for (const auto& c : cases) {
        std::vector<std::wstring> asked;
        DiskSpaceQuery query = FirstDiskSpaceQuery(c.path);
        do
            asked.push_back(query.path);
        while (StepToParentFolder(query));
        EXPECT_EQ(asked, c.asked) << Narrow(c.path);
    }
}

TEST(DiskSpace, AFolderNotYetCreatedIsAskedAboutThroughItsExistingAncestor)
{
    // GetTempPathW ends its result with a backslash, so the name can be appended directly.
    const std::wstring missing = TempFolder() + L"no such folder\\deeper\\";
    const struct {
        std::wstring path;
        std::uint64_t bytes;
        // The UINT64_MAX row shows that an ancestor's real figure is compared. Drive Q: must not
        // exist on the machine, as even 0 bytes fails there.
        bool expected;
    } cases[] = {
        {missing, 1, true},
        {missing, UINT64_MAX, false},
        {L"\\\\?\\" + missing, 1, true},
        {TempFolder(), 0, true},
        {L"Q:\\no drive here\\", 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HasEnoughDiskSpace(c.path, c.bytes), c.expected) << Narrow(c.path) << " " << c.bytes;
}

}  // namespace
