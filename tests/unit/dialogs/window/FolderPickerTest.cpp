/*
 * Checks folder picking in two ways: a table of picked and previous values goes through
 * FolderValueAfterPick, and the system's picker is opened for real and driven by window messages.
 * For the second, PickWithName runs the picker on its own thread while the test thread polls that
 * thread's windows through FindPicker, fills in the name box and presses the select button. The
 * threads share the picker's thread id, an end flag and the result, which is read only after the
 * join.
 */
#include "core/ComInitGuard.h"
#include "dialogs/window/FolderPickers.h"
#include "tests/NarrowText.h"
#include "tests/harness/Wait.h"
#include "tests/unit/DialogWindowFakes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

namespace {


TEST(FolderValueAfterPick, PickingTheFolderOrItsParentKeepsThePackagesValue)
{
    const std::wstring product = L"C:\\Program Files (x86)\\Product\\";
    struct Case {
        std::wstring picked;
        std::wstring previous;
        std::wstring expected;
    } cases[] = {
        {L"C:\\Program Files (x86)", product, product},
        {L"c:\\program files (x86)\\", product, product},
        {L"C:\\Program Files (x86)\\Product", product, product},
        {L"C:\\Program Files (x86)\\Other", product, L"C:\\Program Files (x86)\\Other"},
        {L"C:\\", product, L"C:\\"},
        {L"D:\\Data\\New Folder", product, L"D:\\Data\\New Folder"},
        {L"C:\\", L"C:\\Product\\", L"C:\\Product\\"},
        {L"C:\\Anything", L"", L"C:\\Anything"},
        // A cancel.
        {L"", product, L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FolderValueAfterPick(c.picked, c.previous), c.expected) << Narrow(c.picked);
}

const FolderLabels kLabels{L"Folder picker test", L"Select Folder", L"Folder name:"};
// Wine's picker keeps its name box in the edit 1152.
constexpr int kNameBox = 1152;

struct PickerWindows {
    HWND dialog = nullptr;
    HWND nameBox = nullptr;
};

// Compares the title with the label text, since the thread can own other windows. FALSE ends the
// enumeration at the first match.
BOOL CALLBACK FindPicker(HWND window, LPARAM found)
{
    wchar_t title[64] = L"";
    ::GetWindowTextW(window, title, 64);
    if (!::IsWindowVisible(window) || kLabels.location != title)
        return TRUE;
    auto& windows = *reinterpret_cast<PickerWindows*>(found);
    windows.dialog = window;
    windows.nameBox = ::GetDlgItem(window, kNameBox);
    return FALSE;
}

// The system's picker on a thread of its own, as a user drives it: the name
// box gets the text, then the select button is pressed.
std::wstring PickWithName(const std::wstring& start, const std::wstring& name)
{
    std::wstring picked;
    std::atomic<DWORD> pickerThread = 0;
    std::atomic<bool> ended = false;
    std::thread picker([&] {
        ComInitGuard com(COINIT_APARTMENTTHREADED);
        pickerThread = ::GetCurrentThreadId();
        picked = PickFolderVista(kPredefinedBrowser, nullptr, start, kLabels);
        ended = true;
    });
    PickerWindows windows;
    const bool shown = WaitUntil([&] {
        // Cleared on each poll, so a dialog seen earlier without its name box leaves no stale
        // handle behind.
        windows = {};
        if (pickerThread)
            ::EnumThreadWindows(pickerThread, FindPicker, reinterpret_cast<LPARAM>(&windows));
        // Waits for the name box and not just the dialog, because the text is sent to it next.
        return windows.nameBox != nullptr;
    });
    EXPECT_TRUE(shown);
    // The text is sent, so it is in place before the button press, which is posted and does not
    // hold this thread inside the dialog's handler.
    if (shown) {
        ::SendMessageW(windows.nameBox, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
        ::PostMessageW(windows.dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(windows.dialog, IDOK)));
    }
    const bool closed = WaitUntil([&] { return ended.load(); });
    EXPECT_TRUE(closed) << "the select button left the picker open";
    // The join below has no time limit, so a picker that is still open is told to cancel first.
    if (!closed)
        ::PostMessageW(windows.dialog, WM_COMMAND, IDCANCEL, 0);
    picker.join();
    return picked;
}

TEST(SystemFolderPicker, TheSelectButtonTakesTheFolderShownOrANewFolderNamed)
{
    const std::filesystem::path root = std::filesystem::temp_directory_path() / L"folder-picker-test";
    std::filesystem::create_directories(root);
    const std::wstring folder = root.wstring();
    // The start path's missing rest is not offered: the picker opens in the folder that exists.
    EXPECT_EQ(PickWithName(folder + L"\\Product", L""), folder);
    // The typed name is joined to the folder shown, although no such folder was made beforehand.
    EXPECT_EQ(PickWithName(folder, L"Not There Yet"), folder + L"\\Not There Yet");
    std::filesystem::remove_all(root);
}

}  // namespace
