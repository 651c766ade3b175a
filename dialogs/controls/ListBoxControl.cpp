#include "dialogs/controls/ListBoxControl.h"

#include "dialogs/controls/DialogServices.h"

ListBoxControl::ListBoxControl(DialogServices& services)
    : ListViewControlBase(services), source_(services.GetSession())
{
}

HWND ListBoxControl::Create(int left, int top, int width, int height)
{
    // Thousands of rows are shown from the control's own list: each inserted
    // item would cost its messages.
    return CreateListView(L"ListBox", kListBoxStyle | LVS_OWNERDATA, left, top, width, height);
}

bool ListBoxControl::DdxLoad()
{
    return FillFromListBoxRows(source_);
}

std::optional<LRESULT> ListBoxControl::OnListNotify(const NMHDR& header)
{
    if (header.code != NM_DBLCLK)
        return ListViewControlBase::OnListNotify(header);
    RunDoubleClick();
    // A value, even 0, marks the notification as handled; an empty optional would not.
    return 0;
}
