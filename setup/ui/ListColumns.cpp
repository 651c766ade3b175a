#include "setup/ui/ListColumns.h"

#include <commctrl.h>

#include <algorithm>
#include <numeric>
#include <string>

namespace {

// Room for the header's margins and its divider beside the title's text.
constexpr int kTitlePadding = 16;

int TitleWidth(HWND list, int column)
{
    wchar_t title[128] = L"";
    LVCOLUMNW entry{};
    entry.mask = LVCF_TEXT;
    entry.pszText = title;
    entry.cchTextMax = 128;
    if (!::SendMessageW(list, LVM_GETCOLUMNW, column, reinterpret_cast<LPARAM>(&entry)))
        return 0;
    return static_cast<int>(::SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(title))) +
           kTitlePadding;
}

}  // namespace

std::vector<int> FittedColumnWidths(std::vector<int> needed, int clientWidth, int stretchColumn)
{
    const int total = std::accumulate(needed.begin(), needed.end(), 0);
    if (stretchColumn >= 0 && stretchColumn < static_cast<int>(needed.size()) && total < clientWidth)
        needed[static_cast<std::size_t>(stretchColumn)] += clientWidth - total;
    return needed;
}

void FitListColumns(HWND list, int stretchColumn)
{
    HWND header = reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
    const int count = static_cast<int>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    std::vector<int> needed;
    for (int column = 0; column < count; ++column) {
        // The list measures its entries, with the check boxes and margins it draws.
        ::SendMessageW(list, LVM_SETCOLUMNWIDTH, column, LVSCW_AUTOSIZE);
        const auto content = static_cast<int>(::SendMessageW(list, LVM_GETCOLUMNWIDTH, column, 0));
        needed.push_back(std::max(content, TitleWidth(list, column)));
    }
    RECT client{};
    ::GetClientRect(list, &client);
    const std::vector<int> widths = FittedColumnWidths(needed, client.right, stretchColumn);
    for (int column = 0; column < count; ++column)
        ::SendMessageW(list, LVM_SETCOLUMNWIDTH, column, widths[static_cast<std::size_t>(column)]);
}
