#include "dialogs/controls/CheckListControl.h"

#include "dialogs/controls/DialogServices.h"
#include "dialogs/controls/ListBoxControl.h"

namespace {

// State images: 1 unchecked, 2 checked.
constexpr UINT kUnchecked = INDEXTOSTATEIMAGEMASK(1);
// The macro shifts the index left by 12 bits, so unchecked is 0x1000 and checked is 0x2000.
constexpr UINT kChecked = INDEXTOSTATEIMAGEMASK(2);

}  // namespace

CheckListControl::CheckListControl(DialogServices& services)
    : ListViewControlBase(services), source_(services.GetSession())
{
}

HWND CheckListControl::Create(int left, int top, int width, int height)
{
    return CreateListView(L"CheckList", kListBoxStyle, left, top, width, height);
}

void CheckListControl::Init()
{
    InitListView(LVS_EX_CHECKBOXES);
}

bool CheckListControl::DdxLoad()
{
    return FillFromListBoxRows(source_);
}

bool CheckListControl::IsItemSelected(int item)
{
    return (::SendMessageW(GetHwnd(), LVM_GETITEMSTATE, item, LVIS_STATEIMAGEMASK) & LVIS_STATEIMAGEMASK) == kChecked;
}

std::vector<int> CheckListControl::SelectedRows()
{
    std::vector<int> checked;
    for (int i = 0, count = RowCount(); i < count; ++i)
        if (IsItemSelected(i))
            checked.push_back(i);
    return checked;
}

void CheckListControl::SelectItem(int item, bool checked)
{
    LVITEMW state{};
    // The mask limits the write to the state image and leaves focus and other state bits alone.
    state.stateMask = LVIS_STATEIMAGEMASK;
    state.state = checked ? kChecked : kUnchecked;
    ::SendMessageW(GetHwnd(), LVM_SETITEMSTATE, item, reinterpret_cast<LPARAM>(&state));
}

std::optional<LRESULT> CheckListControl::OnListNotify(const NMHDR& header)
{
    // Ticking an item changes its state image without setting LVIS_SELECTED, so it passes the test
    // below.
    if (header.code != LVN_ITEMCHANGING)
        return ListViewControlBase::OnListNotify(header);
    const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
    // TRUE refuses the change.
    return (change.uNewState & LVIS_SELECTED) ? TRUE : FALSE;
}
