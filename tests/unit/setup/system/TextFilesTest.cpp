/*
 * Checks reading text files and file sizes, loading string resources and setting list view styles.
 * File tests work on files made in the work folder; the others use the test program's own
 * resources and a list window that is never shown.
 */
#include "setup/system/TextFiles.h"
#include "setup/ui/ListViewStyle.h"
#include "setup/ui/ResourceStrings.h"

#include "tests/unit/TestStrings.h"
#include "tests/unit/WorkFolder.h"

#include <commctrl.h>

namespace {

class TextFiles : public WorkFolder {};

TEST_F(TextFiles, AFileIsReadWholeWithEveryCharacter)
{
    // Line breaks are kept as they are. The ansi.txt row needs an ANSI code page in which byte E9
    // is é, such as 1252.
    const struct {
        const wchar_t* name;
        std::string content;
        std::wstring expected;
    } cases[] = {
        {L"one.txt", "x", L"x"},
        {L"lines.txt", "first\r\nsecond\r\n", L"first\r\nsecond\r\n"},
        {L"ansi.txt", "caf\xE9", L"caf\u00E9"},
        {L"empty.txt", "", L""},
    };
    for (const auto& c : cases) {
        MakeFile(c.name, c.content);
        EXPECT_EQ(ReadTextFile(At(c.name)), c.expected) << testing::PrintToString(c.content);
    }
    // 2505 bytes in all, with a distinct ending that shows a lost tail. Widening byte by byte is
    // correct here because the text is plain ASCII.
    std::string large(2500, 'a');
    large += "\r\nend";
    MakeFile(L"large.txt", large);
    EXPECT_EQ(ReadTextFile(At(L"large.txt")), std::wstring(large.begin(), large.end()));
    // A missing file can't be told from an empty one by the result.
    EXPECT_EQ(ReadTextFile(At(L"missing.txt")), L"");

    std::wstring text = L"log: ";
    AppendNarrowText(text, "caf\xE9");
    EXPECT_EQ(text, L"log: caf\u00E9");
}

TEST_F(TextFiles, TheSizeOfAFileNobodyElseHoldsOpen)
{
    MakeFile(L"sized.bin", std::string(12345, 'z'));
    EXPECT_EQ(GetFileSizeByName(At(L"sized.bin")), 12345u);
    EXPECT_EQ(GetFileSizeByName(At(L"missing.bin")), 0u);
    // This handle shares reading and writing, yet the size must come back as 0 while it is open,
    // the same answer as for a missing file.
    UniqueFileHandle held(::CreateFileW(At(L"sized.bin").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    EXPECT_EQ(GetFileSizeByName(At(L"sized.bin")), 0u);
}

TEST(ResourceStrings, ALongTextIsLoadedWhole)
{
    // The last ten digits prove that the end of the 300 characters arrived, not just the right
    // length.
    std::wstring text = LoadResString(IDS_TEST_LONG_TEXT);
    EXPECT_EQ(text.size(), 300u);
    EXPECT_EQ(text.substr(290), L"0123456789");
    EXPECT_EQ(LoadResString(IDR_TEST_MISSING), L"");
}

TEST(ListViewStyle, ExtraStylesComeWithFullRowSelectAndLabelTips)
{
    HWND list = ::CreateWindowExW(0, WC_LISTVIEWW, L"", WS_POPUP | LVS_REPORT, 0, 0, 100, 100, nullptr, nullptr,
                                  ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(list, nullptr);
    ::SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_GRIDLINES);
    // The grid lines set just before must survive: the call adds its styles to those present and
    // brings full row select and label tips by itself.
    SetListViewExStyle(list, LVS_EX_CHECKBOXES);
    auto style = static_cast<DWORD>(::SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
    EXPECT_EQ(style, static_cast<DWORD>(LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP));
    ::DestroyWindow(list);
}

}  // namespace
