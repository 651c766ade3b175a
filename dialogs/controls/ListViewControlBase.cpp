#include "dialogs/controls/ListViewControlBase.h"

#include "core/CallbackGuard.h"
#include "core/Text.h"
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

void ListViewControlBase::GetStyles(DWORD& style, DWORD& exStyle)
{
    ControlBase::GetStyles(style, exStyle);
    // Without Sorted the view orders the items by label; with it the rows' order stands.
    if (!(GetAttributes() & ListAttribute::Sorted))
        style |= LVS_SORTASCENDING;
    const int extended = GetExtAttributes();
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
    if (extendedViewStyle)
        ::SendMessageW(GetHwnd(), LVM_SETEXTENDEDLISTVIEWSTYLE, extendedViewStyle, extendedViewStyle);
    LVCOLUMNW column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
    column.fmt = LVCFMT_LEFT;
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
    for (int i = NextSelected(-1); i >= 0; i = NextSelected(i))
        SelectItem(i, false);
    for (int i = 0, count = ItemCount(); i < count; ++i) {
        const ListItem* item = ItemAt(i);
        if (item && std::find(pieces.begin(), pieces.end(), FormatItemText(services_.GetSession(), item->Value)) !=
                        pieces.end())
            SelectItem(i, true);
    }
    return true;
}

int ListViewControlBase::NextSelected(int after)
{
    return static_cast<int>(::SendMessageW(GetHwnd(), LVM_GETNEXTITEM, after, LVNI_SELECTED));
}

bool ListViewControlBase::IsItemSelected(int item)
{
    return ::SendMessageW(GetHwnd(), LVM_GETITEMSTATE, item, LVIS_SELECTED) & LVIS_SELECTED;
}

void ListViewControlBase::SelectItem(int item, bool selected)
{
    LVITEMW state{};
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
    if (view && IsVistaOrLater() && SetExplorerTheme(view))
        ::SendMessageW(view, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_DOUBLEBUFFER, LVS_EX_DOUBLEBUFFER);
    return view;
}

void ListViewControlBase::InsertItem(int index, const ListItem& item, int imageIndex, std::wstring label)
{
    if (label.empty())
        label = ListItemLabel(services_.GetSession(), item);
    LVITEMW entry{};
    entry.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
    entry.iItem = index;
    entry.pszText = label.data();
    entry.lParam = reinterpret_cast<LPARAM>(&item);
    entry.iImage = imageIndex >= 0 ? imageIndex : I_IMAGENONE;
    ::SendMessageW(GetHwnd(), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&entry));
}

void ListViewControlBase::SizeColumn()
{
    ::SendMessageW(GetHwnd(), LVM_SETCOLUMNWIDTH, 0, LVSCW_AUTOSIZE);
}

// A view that sorts by label finds each new row's place among all the rows
// before it, which takes minutes over thousands of rows: the rows go in
// already in its order (by label, case aside, equal labels in the rows'
// order), at the end, with its sorting off meanwhile.
void ListViewControlBase::InsertInViewOrder(const std::vector<ListItem>& items)
{
    HWND view = GetHwnd();
    const LONG style = ::GetWindowLongW(view, GWL_STYLE);
    std::vector<std::wstring> labels;
    labels.reserve(items.size());
    for (const ListItem& item : items)
        labels.push_back(ListItemLabel(services_.GetSession(), item));
    std::vector<std::size_t> order(items.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    if (style & LVS_SORTASCENDING) {
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return CompareNoCase(labels[a], labels[b]) < 0; });
        ::SetWindowLongW(view, GWL_STYLE, style & ~LVS_SORTASCENDING);
    }
    ::SendMessageW(view, LVM_SETITEMCOUNT, items.size(), 0);
    for (std::size_t i = 0; i < order.size(); ++i)
        InsertItem(static_cast<int>(i), items[order[i]], -1, labels[order[i]]);
    ::SetWindowLongW(view, GWL_STYLE, style);
}

bool ListViewControlBase::FillFromListBoxRows(ListBoxItemSource& source)
{
    // Drawn once, when all rows are in and selected. The view's own
    // WM_SETREDRAW spares its work per row but still draws its scroll bars
    // for each; the window's own keeps them from the screen.
    HWND view = GetHwnd();
    ::SendMessageW(view, WM_SETREDRAW, FALSE, 0);
    ::DefWindowProcW(view, WM_SETREDRAW, FALSE, 0);
    {
        Suppression quiet(*this);
        ::SendMessageW(view, LVM_DELETEALLITEMS, 0, 0);
        const ControlRecord* record = GetRecord();
        source.Load(GetPropertyName(), record ? record->GetDialog() : std::wstring());
        InsertInViewOrder(source.items);
        SizeColumn();
    }
    const bool updated = UpdateFromProperty();
    ::SendMessageW(view, WM_SETREDRAW, TRUE, 0);
    ::DefWindowProcW(view, WM_SETREDRAW, TRUE, 0);
    ::RedrawWindow(view, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE);
    return updated;
}

int ListViewControlBase::ItemCount()
{
    return static_cast<int>(::SendMessageW(GetHwnd(), LVM_GETITEMCOUNT, 0, 0));
}

const ListItem* ListViewControlBase::ItemAt(int index)
{
    LVITEMW entry{};
    entry.mask = LVIF_PARAM;
    entry.iItem = index;
    if (!::SendMessageW(GetHwnd(), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&entry)))
        return nullptr;
    return reinterpret_cast<const ListItem*>(entry.lParam);
}

std::optional<LRESULT> ListViewControlBase::OnListNotify(const NMHDR& header)
{
    // TRUE spares a notification per row when all rows go.
    if (header.code == LVN_DELETEALLITEMS)
        return TRUE;
    if (header.code != LVN_ITEMCHANGED)
        return std::nullopt;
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
    for (int i = 0, count = ItemCount(); i < count; ++i)
        if (IsItemSelected(i))
            if (const ListItem* item = ItemAt(i))
                values.push_back(item->Value);
    value_ = JoinListValues(values, Separator());
    PublishPropertyValue(services_, GetPropertyName(), value_);
}

std::optional<LRESULT> ListViewControlBase::HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != kReflectedNotify)
        return ControlBase::HandleWindowMessage(message, wParam, lParam);
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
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
