/*
 * Clicks a link twice, first with a target that does not exist and then with a script that leaves
 * a marker file. The visited flag must follow only the second click, and the marker proves that
 * the shell really ran the target.
 */
#include "window/Hyperlink.h"

#include "tests/harness/Wait.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

bool FileAppears(const std::wstring& path)
{
    // The shell starts the script in a process of its own, so the marker can appear after the
    // click has returned.
    return WaitUntil([&] { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; });
}

std::wstring TempFolder()
{
    wchar_t folder[MAX_PATH];
    ::GetTempPathW(MAX_PATH, folder);
    return folder;
}

TEST(Hyperlink, AClickOpensTheUrlAndOnlyAnOpenedLinkCountsAsVisited)
{
    const std::wstring marker = TempFolder() + L"hyperlink_opened.txt";
    const std::wstring script = TempFolder() + L"hyperlink_target.cmd";
    ::DeleteFileW(marker.c_str());
    {
        // The stream closes with this block, so the script is complete on disk before the shell
        // runs it.
        std::ofstream out(script.c_str());
        out << "@echo opened> \"%~dp0hyperlink_opened.txt\"\r\n";
    }
    HWND label = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 200, 20, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(label);

    HyperlinkWindow link;
    ASSERT_TRUE(link.Attach(label));
    EXPECT_TRUE(::GetWindowLongPtrW(label, GWL_STYLE) & SS_NOTIFY);
    link.SetLabel(L"a missing page");
    link.SetUrl(TempFolder() + L"no_such_page.html");
    ::SendMessageW(label, WM_LBUTTONUP, 0, 0);
    EXPECT_FALSE(link.IsVisited());

    link.SetUrl(script);
    ::SendMessageW(label, WM_LBUTTONUP, 0, 0);
    EXPECT_TRUE(link.IsVisited());
    EXPECT_TRUE(FileAppears(marker));

    ::DestroyWindow(label);
    ::DeleteFileW(marker.c_str());
    ::DeleteFileW(script.c_str());
}

}  // namespace
