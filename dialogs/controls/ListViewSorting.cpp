/*
 * Sorts a list view by one column. SortListView first moves the header mark, then copies the
 * column's text of each item into a map keyed by the item's data, and finally lets the view sort
 * with CompareItems, which looks both texts up and leaves the order to CompareSortTexts. Items
 * therefore need distinct data, or one text would replace another in the map.
 */
#include "dialogs/controls/ListViewSorting.h"

#include "core/CallbackGuard.h"
#include "core/Text.h"

#include <commctrl.h>
#include <oleauto.h>

#include <cmath>
#include <optional>
#include <unordered_map>
#include <vector>

namespace {

// Reduces a difference to its sign; a plain cast to int would turn 0.25 day into 0, that is,
// equal.
int Sign(double value)
{
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

// Compares part by part as numbers, so "1.10" sorts after "1.9". When the shared parts are equal
// the shorter version comes first: "1.2" before "1.2.0".
int CompareVersions(const std::wstring& first, const std::wstring& second)
{
    const std::vector<std::wstring> a = SplitString(first, L".");
    const std::vector<std::wstring> b = SplitString(second, L".");
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (int order = Sign(static_cast<double>(StringToLong(a[i])) - StringToLong(b[i])))
            return order;
    return Sign(static_cast<double>(a.size()) - static_cast<double>(b.size()));
}

// A date before 1899-12-30 counts its days down but its time of day up.
std::optional<double> LinearDate(const std::wstring& text)
{
    DATE date = 0;
    std::wstring copy = text;
    // The text is read by the user's regional settings, so the same text can be another date, or
    // none, for another user.
    if (FAILED(::VarDateFromStr(copy.data(), LOCALE_USER_DEFAULT, 0, &date)))
        return std::nullopt;
    // Makes the value rise with time: -1.25 (06:00) becomes -0.75 and -1.75 (18:00) becomes -0.25,
    // while the raw values would put the evening first.
    return date < 0 ? 2 * std::ceil(date) - date : date;
}

int CompareDates(const std::wstring& first, const std::wstring& second)
{
    const std::optional<double> a = LinearDate(first);
    const std::optional<double> b = LinearDate(second);
    // Texts that are no date sort before all dates and equal to each other.
    if (!a || !b)
        return Sign(static_cast<double>(a.has_value()) - static_cast<double>(b.has_value()));
    return Sign(*a - *b);
}

std::wstring CellText(HWND view, int item, int column)
{
    std::vector<wchar_t> buffer(256);
    for (;;) {
        LVITEMW cell{};
        cell.iSubItem = column;
        cell.pszText = buffer.data();
        cell.cchTextMax = static_cast<int>(buffer.size());
        const LRESULT length = ::SendMessageW(view, LVM_GETITEMTEXTW, item, reinterpret_cast<LPARAM>(&cell));
        // A length of size - 1 may mean the text was cut off, so the buffer doubles and the text
        // is read again. With 256 characters, up to 254 are accepted at once.
        if (length < static_cast<LRESULT>(buffer.size()) - 1)
            return std::wstring(buffer.data(), static_cast<std::size_t>(length));
        buffer.resize(buffer.size() * 2);
    }
}

struct SortTexts {
    const ListSortState& state;
    // Each item's text of the column, by the item's data.
    std::unordered_map<LPARAM, std::wstring> texts;
};

int CALLBACK CompareItems(LPARAM first, LPARAM second, LPARAM sortTexts)
{
    const auto& sort = *reinterpret_cast<const SortTexts*>(sortTexts);
    // at() throws for an unknown key, and an exception must not travel through the list view's own
    // code; the pair then counts as equal.
    return GuardCallback(sort.state.view, 0, [&] {
        return sort.state.direction * CompareSortTexts(sort.state.kind, sort.texts.at(first), sort.texts.at(second));
    });
}

LPARAM ItemData(HWND view, int item)
{
    LVITEMW entry{};
    entry.mask = LVIF_PARAM;
    entry.iItem = item;
    ::SendMessageW(view, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&entry));
    return entry.lParam;
}

// Replaces the whole format, so the caller has to pass the alignment again or the column loses it.
void SetHeaderFormat(HWND header, int column, int format, int image)
{
    HDITEMW item{};
    item.mask = HDI_FORMAT | HDI_IMAGE;
    item.fmt = format;
    item.iImage = image;
    ::SendMessageW(header, HDM_SETITEMW, column, reinterpret_cast<LPARAM>(&item));
}

}  // namespace

int CompareSortTexts(SortKind kind, const std::wstring& first, const std::wstring& second)
{
    switch (kind) {
    case SortKind::Number:
        // Subtracted as doubles, because the difference of two distant longs could overflow and
        // flip the order.
        return Sign(static_cast<double>(StringToLong(first)) - StringToLong(second));
    case SortKind::Version:
        return CompareVersions(first, second);
    case SortKind::Date:
        return CompareDates(first, second);
    case SortKind::Text:
        break;
    }
    return CompareNoCase(first, second);
}

void SortListView(const ListSortState& state, ListSortMark& mark)
{
    HWND header = reinterpret_cast<HWND>(::SendMessageW(state.view, LVM_GETHEADER, 0, 0));
    if (header) {
        const int plain = HDF_STRING | HDF_BITMAP_ON_RIGHT;
        // The old mark goes first: when the same column is sorted again, the next call puts the
        // image back, whereas the reverse order would erase it.
        SetHeaderFormat(header, mark.column, plain | (mark.rightAligned ? HDF_RIGHT : 0), 0);
        SetHeaderFormat(header, state.column, plain | HDF_IMAGE | (state.rightAligned ? HDF_RIGHT : 0),
                        state.direction > 0 ? 0 : 1);
    }
    // The texts are read before the sort: the indices that the view hands a
    // comparison during a sort need not be where the items are at that moment.
    SortTexts sort{state, {}};
    for (int i = 0, count = static_cast<int>(::SendMessageW(state.view, LVM_GETITEMCOUNT, 0, 0)); i < count; ++i)
        sort.texts[ItemData(state.view, i)] = CellText(state.view, i, state.column);
    ::SendMessageW(state.view, LVM_SORTITEMS, reinterpret_cast<WPARAM>(&sort), reinterpret_cast<LPARAM>(&CompareItems));
    mark = {state.column, state.rightAligned};
}
