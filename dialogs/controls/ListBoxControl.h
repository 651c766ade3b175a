#pragma once
// "ListBox": the values of the property's `ListBox` rows in one column; the
// selection is the property's value. A double-click runs the control's events.

#include "dialogs/controls/ListViewControlBase.h"

class ListBoxControl final : public ListViewControlBase {
public:
    explicit ListBoxControl(DialogServices& services);

    HWND Create(int left, int top, int width, int height) override;
    bool DdxLoad() override;

private:
    std::optional<LRESULT> OnListNotify(const NMHDR& header) override;

    ListBoxItemSource source_;
};

// WS_CHILD, WS_CLIPSIBLINGS, WS_CLIPCHILDREN, WS_BORDER, both scroll bars,
// WS_TABSTOP, LVS_NOCOLUMNHEADER, LVS_SHOWSELALWAYS, LVS_SINGLESEL, LVS_REPORT.
inline constexpr DWORD kListBoxStyle = 0x46B1400D;
