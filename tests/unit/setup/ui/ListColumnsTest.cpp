#include "setup/ui/ListColumns.h"

#include "core/ResourceModule.h"
#include "core/TextFormat.h"
#include "resources/StringIds.h"
#include "setup/ui/ListViewItems.h"
#include "setup/ui/ListViewStyle.h"
#include "setup/ui/ResourceStrings.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <string>
#include <vector>

namespace {

TEST(ListColumns, TheStretchColumnTakesWhatTheOthersLeave)
{
    const struct {
        std::vector<int> needed;
        int client, stretch;
        std::vector<int> widths;
    } cases[] = {
        {{50, 60, 70}, 300, 0, {170, 60, 70}},
        {{50, 60, 70}, 300, 2, {50, 60, 190}},
        // Wider than the list: it scrolls, no text is cut.
        {{150, 160, 70}, 300, 0, {150, 160, 70}},
        {{50, 60}, 300, 5, {50, 60}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FittedColumnWidths(c.needed, c.client, c.stretch), c.widths) << c.client << " " << c.stretch;
}

int TextWidth(HWND list, const std::wstring& text)
{
    return static_cast<int>(::SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text.c_str())));
}

// The list page's columns with a row as long as a prerequisite's usually is.
TEST(ListColumns, TheListPagesVersionAndActionFitInEveryLanguage)
{
    constexpr LANGID kLanguages[] = {0x409, 0x407, 0x40C, 0xC0A, 0x410, 0x416, 0x419, 0x411, 0x804, 0x412};
    HWND parent = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
    for (LANGID language : kLanguages) {
        SetResourceLanguage(language);
        HWND list = ::CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | LVS_REPORT, 0, 0, 430, 150, parent, nullptr,
                                      nullptr, nullptr);
        SetListViewExStyle(list, LVS_EX_CHECKBOXES);
        InsertListColumn(list, 0, IDS_COLUMN_NAME, 0);
        InsertListColumn(list, 1, IDS_COLUMN_VERSION, 0);
        InsertListColumn(list, 2, IDS_COLUMN_ACTION, 0);
        const std::wstring version =
            FormatTextById(IDS_REQUIRED_AT_LEAST, {std::wstring(L"2.0")}) + LoadResString(IDS_FOUND_NOTHING);
        const std::wstring action = LoadResString(IDS_ACTION_DOWNLOAD);
        const int row = InsertListItem(list, 0, L"Runtime", 0);
        SetListItemText(list, row, 1, version);
        SetListItemText(list, row, 2, action);
        FitListColumns(list, 0);
        const std::wstring texts[] = {L"Runtime", version, action};
        for (int column = 1; column < 3; ++column) {
            const auto width = static_cast<int>(::SendMessageW(list, LVM_GETCOLUMNWIDTH, column, 0));
            EXPECT_GE(width, TextWidth(list, texts[column]) + 12) << language << " column " << column;
            EXPECT_GE(width, TextWidth(list, LoadResString(column == 1 ? IDS_COLUMN_VERSION : IDS_COLUMN_ACTION)) + 12)
                << language << " column " << column;
        }
        ::DestroyWindow(list);
    }
    SetResourceLanguage(0);
    ::DestroyWindow(parent);
}

}  // namespace
