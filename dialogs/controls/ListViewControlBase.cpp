#include "dialogs/controls/ListViewControlBase.h"

#include "core/CallbackGuard.h"
#include "core/Text.h"
#include "core/WindowDc.h"
#include "core/WindowsVersion.h"
#include "dialogs/controls/DialogServices.h"
#include "dialogs/controls/PropertyPublishing.h"
#include "dialogs/controls/ReflectedMessages.h"
#include "dialogs/drawing/TextStyleFont.h"
#include "dialogs/drawing/UxThemeFunctions.h"
#include "dialogs/records/ControlRecord.h"
#include "session/msi/MsiSession.h"
#include "session/ui/ControlEventRunner.h"

#include <algorithm>
#include <cwchar>

void ListViewControlBase::GetStyles(DWORD& style, DWORD& exStyle)
{
    ControlBase::GetStyles(style, exStyle);
    // Without Sorted the view orders the items by label; with it the rows' order stands.
    if (!(GetAttributes() & ListAttribute::Sorted))
        style |= LVS_SORTASCENDING;
    const int extended = GetExtAttributes();
    // The styles start with a border and single selection, so these attributes only take bits
    // away.
    if (extended & ListExtAttribute::NoBorder)
        style &= ~WS_BORDER;
    if (extended & ListExtAttribute::MultipleSelection)
        style &= ~LVS_SINGLESEL;
}

void ListViewControlBase::Init()
{
    InitListView(0);
}

void ListViewControlBase::InitListView(DWORD extendedViewStyle)
{
    ControlBase::Init();
    SetTextStyleFont(GetHwnd(), services_.GetTextStyles(), text_.styleName);
    // The first argument is a mask: just these bits change, so the double buffering set in
    // CreateListView stays on.
    if (extendedViewStyle)
        ::SendMessageW(GetHwnd(), LVM_SETEXTENDEDLISTVIEWSTYLE, extendedViewStyle, extendedViewStyle);
    LVCOLUMNW column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
    column.fmt = LVCFMT_LEFT;
    // A placeholder width; SizeColumn sets the real one once there are items to measure.
    column.cx = 10;
    column.pszText = const_cast<wchar_t*>(L"");
    ::SendMessageW(GetHwnd(), LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
}

bool ListViewControlBase::UpdateFromProperty()
{
    Suppression quiet(*this);
    value_ = services_.GetSession().GetProperty(GetPropertyName());
    const std::vector<std::wstring> pieces = SplitToArray(value_, Separator());
    // The selected rows off, then the listed ones on: a message for every one
    // of thousands of rows would take long.
    for (int row : SelectedRows())
        SelectItem(row, false);
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (std::find(pieces.begin(), pieces.end(), FormatItemText(services_.GetSession(), rows_[i].item->Value)) !=
            pieces.end())
            SelectItem(static_cast<int>(i), true);
    return true;
}

std::vector<int> ListViewControlBase::SelectedRows()
{
    std::vector<int> selected;
    for (int i = -1; (i = static_cast<int>(::SendMessageW(GetHwnd(), LVM_GETNEXTITEM, i, LVNI_SELECTED))) >= 0;)
        selected.push_back(i);
    return selected;
}

// Virtual together with SelectItem: a derived control that overrides both can keep its choice
// elsewhere, and reading and publishing the property still work through them.
bool ListViewControlBase::IsItemSelected(int item)
{
    return ::SendMessageW(GetHwnd(), LVM_GETITEMSTATE, item, LVIS_SELECTED) & LVIS_SELECTED;
}

void ListViewControlBase::SelectItem(int item, bool selected)
{
    LVITEMW state{};
    // Limits the change to the selected bit, so the focus stays where it is.
    state.stateMask = LVIS_SELECTED;
    state.state = selected ? LVIS_SELECTED : 0;
    ::SendMessageW(GetHwnd(), LVM_SETITEMSTATE, item, reinterpret_cast<LPARAM>(&state));
}

std::wstring ListViewControlBase::Separator()
{
    std::wstring data = GetDataColumn();
    return data.empty() ? L"," : data;
}

HWND ListViewControlBase::CreateListView(const wchar_t* text, DWORD style, int left, int top, int width, int height)
{
    HWND view = CreateNativeWindow(WC_LISTVIEWW, text, style, 0, left, top, width, height);
    // Double buffering is turned on only when the Explorer theme was applied.
    if (view && IsVistaOrLater() && SetExplorerTheme(view))
        ::SendMessageW(view, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_DOUBLEBUFFER, LVS_EX_DOUBLEBUFFER);
    return view;
}

bool ListViewControlBase::IsVirtual()
{
    return ::GetWindowLongW(GetHwnd(), GWL_STYLE) & LVS_OWNERDATA;
}

bool ListViewControlBase::ReplaceRows(const std::function<std::vector<ListRow>()>& load)
{
    // The view's own WM_SETREDRAW spares its work per inserted row but still
    // draws its scroll bars for each; the window's own keeps them from the
    // screen. That one also makes the window visible again: a hidden list
    // has only the view's.
    HWND view = GetHwnd();
    const bool holdWindow = !IsVirtual() && (::GetWindowLongW(view, GWL_STYLE) & WS_VISIBLE);
    ::SendMessageW(view, WM_SETREDRAW, FALSE, 0);
    if (holdWindow)
        ::DefWindowProcW(view, WM_SETREDRAW, FALSE, 0);
    {
        Suppression quiet(*this);
        ::SendMessageW(view, LVM_DELETEALLITEMS, 0, 0);
        rows_.clear();
        PutInViewOrder(load());
        InsertRows();
        SizeColumn();
    }
    const bool updated = UpdateFromProperty();
    ::SendMessageW(view, WM_SETREDRAW, TRUE, 0);
    if (holdWindow)
        ::DefWindowProcW(view, WM_SETREDRAW, TRUE, 0);
    ::RedrawWindow(view, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE);
    return updated;
}

bool ListViewControlBase::FillFromListBoxRows(ListBoxItemSource& source)
{
    return ReplaceRows([&] {
        const ControlRecord* record = GetRecord();
        source.Load(GetPropertyName(), record ? record->GetDialog() : std::wstring());
        std::vector<ListRow> rows;
        rows.reserve(source.items.size());
        for (const ListItem& item : source.items)
            rows.push_back({&item, ListItemLabel(services_.GetSession(), item)});
        return rows;
    });
}

// A view that sorts by label finds each new row's place among all the rows
// before it, which takes minutes over thousands of rows: the rows go in
// already in its order (by label, case aside, equal labels in the rows'
// order).
void ListViewControlBase::PutInViewOrder(std::vector<ListRow> rows)
{
    if (::GetWindowLongW(GetHwnd(), GWL_STYLE) & LVS_SORTASCENDING)
        std::stable_sort(rows.begin(), rows.end(),
                         [](const ListRow& a, const ListRow& b) { return CompareNoCase(a.label, b.label) < 0; });
    rows_ = std::move(rows);
}

// A virtual view only counts them; into another they go at the end, with its
// sorting off meanwhile.
void ListViewControlBase::InsertRows()
{
    HWND view = GetHwnd();
    if (IsVirtual())
        return;
    const LONG style = ::GetWindowLongW(view, GWL_STYLE);
    ::SetWindowLongW(view, GWL_STYLE, style & ~LVS_SORTASCENDING);
    ::SendMessageW(view, LVM_SETITEMCOUNT, rows_.size(), 0);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        LVITEMW entry{};
        entry.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
        entry.iItem = static_cast<int>(i);
        entry.pszText = rows_[i].label.data();
        entry.lParam = reinterpret_cast<LPARAM>(rows_[i].item);
        entry.iImage = rows_[i].image >= 0 ? rows_[i].image : I_IMAGENONE;
        ::SendMessageW(view, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&entry));
    }
    ::SetWindowLongW(view, GWL_STYLE, style);
}

// A virtual view would ask for the text of every row, each by a notification
// through the dialog: it is shown the widest row alone while it measures.
void ListViewControlBase::SizeColumn()
{
    HWND view = GetHwnd();
    const bool virtualView = IsVirtual();
    if (virtualView && !rows_.empty()) {
        sizingRow_ = WidestRow();
        ::SendMessageW(view, LVM_SETITEMCOUNT, 1, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    }
    ::SendMessageW(view, LVM_SETCOLUMNWIDTH, 0, LVSCW_AUTOSIZE);
    sizingRow_ = -1;
    if (virtualView)
        ::SendMessageW(view, LVM_SETITEMCOUNT, rows_.size(), 0);
}

int ListViewControlBase::WidestRow()
{
    HWND view = GetHwnd();
    WindowDc dc(view);
    HGDIOBJ previous = ::SelectObject(dc.Get(), reinterpret_cast<HGDIOBJ>(::SendMessageW(view, WM_GETFONT, 0, 0)));
    int widest = 0;
    LONG widestWidth = -1;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        RECT bounds{};
        const std::wstring& label = rows_[i].label;
        ::DrawTextW(dc.Get(), label.c_str(), static_cast<int>(label.size()), &bounds,
                    DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        if (bounds.right > widestWidth) {
            widestWidth = bounds.right;
            widest = static_cast<int>(i);
        }
    }
    ::SelectObject(dc.Get(), previous);
    return widest;
}

void ListViewControlBase::DescribeRow(NMLVDISPINFOW& request) const
{
    const int index = sizingRow_ >= 0 ? sizingRow_ : request.item.iItem;
    if (index < 0 || static_cast<std::size_t>(index) >= rows_.size())
        return;
    const ListRow& row = rows_[static_cast<std::size_t>(index)];
    if ((request.item.mask & LVIF_TEXT) && request.item.pszText && request.item.cchTextMax > 0) {
        const std::size_t length = std::min(row.label.size(), static_cast<std::size_t>(request.item.cchTextMax) - 1);
        std::copy_n(row.label.begin(), length, request.item.pszText);
        request.item.pszText[length] = L'\0';
    }
    if (request.item.mask & LVIF_IMAGE)
        request.item.iImage = row.image >= 0 ? row.image : I_IMAGENONE;
}

// From the start row on, then from the top when the search wraps; the case
// counts as little as in the view's own search.
int ListViewControlBase::FindRow(const NMLVFINDITEMW& request) const
{
    const LVFINDINFOW& find = request.lvfi;
    if (!(find.flags & (LVFI_STRING | LVFI_PARTIAL)) || !find.psz)
        return -1;
    const int count = RowCount();
    const int length = static_cast<int>(std::wcslen(find.psz));
    const auto matches = [&](const std::wstring& label) {
        const int compared = (find.flags & LVFI_PARTIAL) ? length : static_cast<int>(label.size());
        return static_cast<int>(label.size()) >= length &&
               ::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, label.c_str(), compared, find.psz, length) ==
                   CSTR_EQUAL;
    };
    const int start = request.iStart >= 0 && request.iStart < count ? request.iStart : 0;
    for (int i = start; i < count; ++i)
        if (matches(rows_[static_cast<std::size_t>(i)].label))
            return i;
    if (find.flags & LVFI_WRAP)
        for (int i = 0; i < start; ++i)
            if (matches(rows_[static_cast<std::size_t>(i)].label))
                return i;
    return -1;
}

std::optional<LRESULT> ListViewControlBase::OnListNotify(const NMHDR& header)
{
    switch (header.code) {
    case LVN_DELETEALLITEMS:
        // TRUE spares a notification per row when all rows go.
        return TRUE;
    case LVN_GETDISPINFOW:
        DescribeRow(const_cast<NMLVDISPINFOW&>(reinterpret_cast<const NMLVDISPINFOW&>(header)));
        return 0;
    case LVN_ODFINDITEMW:
        return FindRow(reinterpret_cast<const NMLVFINDITEMW&>(header));
    case LVN_ITEMCHANGED:
    // A virtual view may tell of a range of rows at once.
    case LVN_ODSTATECHANGED:
        break;
    default:
        return std::nullopt;
    }
    if (suppression_ > 0)
        return 0;
    if (services_.IsBusy())
        UpdateFromProperty();
    else
        PublishSelection();
    return 0;
}

void ListViewControlBase::RunDoubleClick()
{
    if (services_.IsBusy()) {
        UpdateFromProperty();
        return;
    }
    const ControlRecord* record = GetRecord();
    if (!record)
        return;
    ControlEventRunner runner(services_.GetSession(), services_.GetEventBus());
    PublishControlEventsAsync(runner, record->GetDialog(), record->GetName());
}

void ListViewControlBase::PublishSelection()
{
    std::vector<std::wstring> values;
    for (int row : SelectedRows())
        if (static_cast<std::size_t>(row) < rows_.size())
            values.push_back(rows_[static_cast<std::size_t>(row)].item->Value);
    value_ = JoinListValues(values, Separator());
    PublishPropertyValue(services_, GetPropertyName(), value_);
}

std::optional<LRESULT> ListViewControlBase::HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != kReflectedNotify)
        return ControlBase::HandleWindowMessage(message, wParam, lParam);
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // Notifications from other windows are left unhandled.
    if (!header || header->hwndFrom != GetHwnd())
        return std::nullopt;
    // A failure is shown over the list, and the notification counts as handled.
    return GuardCallback(GetHwnd(), std::optional<LRESULT>(0), [&] { return OnListNotify(*header); });
}

std::wstring JoinListValues(const std::vector<std::wstring>& values, const std::wstring& separator)
{
    std::wstring joined;
    for (const std::wstring& value : values) {
        if (!joined.empty())
            joined += separator;
        joined += value;
    }
    return joined;
}
