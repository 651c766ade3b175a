#pragma once
// The list controls' common part: a report-mode list view of one column bound
// to a property. Selecting (or checking) items writes their values, joined by
// the separator, to the property at once; the property's value selects the
// items. Loading and selecting by the control itself publish nothing. The
// control keeps the rows in the view's order; a view made with LVS_OWNERDATA
// shows them from there instead of holding items of its own.

#include "dialogs/controls/ListItem.h"
#include "dialogs/controls/ListItemSources.h"
#include "dialogs/controls/WindowControlBase.h"

#include <commctrl.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ListAttribute {
constexpr int Sorted = 0x10000;
}
namespace ListExtAttribute {
constexpr int NoBorder = 2;
constexpr int MultipleSelection = 4;
}  // namespace ListExtAttribute

// A row as the view shows it: the item stays where its source holds it.
struct ListRow {
    const ListItem* item = nullptr;
    std::wstring label;
    int image = -1;
};

class ListViewControlBase : public WindowControlBase {
public:
    using WindowControlBase::WindowControlBase;

    void GetStyles(DWORD& style, DWORD& exStyle) override;
    void Init() override;
    bool UpdateFromProperty() override;

    virtual bool IsItemSelected(int item);
    virtual void SelectItem(int item, bool selected);

    // The `Data` column, or "," when it is empty.
    std::wstring Separator();

protected:
    // While one lives, selection changes publish nothing.
    class Suppression {
    public:
        explicit Suppression(ListViewControlBase& control) : control_(control) { ++control_.suppression_; }
        ~Suppression() { --control_.suppression_; }
        Suppression(const Suppression&) = delete;
        Suppression& operator=(const Suppression&) = delete;

    private:
        ListViewControlBase& control_;
    };

    HWND CreateListView(const wchar_t* text, DWORD style, int left, int top, int width, int height);
    // The text style's font, the view's extended style, then the one column.
    void InitListView(DWORD extendedViewStyle);
    // The rows the function loads in place of the view's, the column as wide
    // as the widest, then the selection from the property; drawn once, at the
    // end. The items must outlive their rows.
    bool ReplaceRows(const std::function<std::vector<ListRow>()>& load);
    // The rows of the `ListBox` table (or the files-in-use names).
    bool FillFromListBoxRows(ListBoxItemSource& source);
    // The selected (or checked) rows, in the view's order.
    virtual std::vector<int> SelectedRows();
    int RowCount() const { return static_cast<int>(rows_.size()); }

    // A reflected notification from the control's own list view.
    virtual std::optional<LRESULT> OnListNotify(const NMHDR& header);
    // The control's `ControlEvent` rows, unless control events are running.
    void RunDoubleClick();
    std::optional<LRESULT> HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool IsVirtual();
    void PutInViewOrder(std::vector<ListRow> rows);
    void InsertRows();
    void SizeColumn();
    int WidestRow();
    // A virtual view's requests for a row's text and image, and for the row a
    // typed text begins.
    void DescribeRow(NMLVDISPINFOW& request) const;
    int FindRow(const NMLVFINDITEMW& request) const;
    void PublishSelection();

    std::vector<ListRow> rows_;
    // While the column is sized, the row a virtual view shows as its only one.
    int sizingRow_ = -1;
    int suppression_ = 0;
};

// The values joined by the separator; empty values leave no trace.
std::wstring JoinListValues(const std::vector<std::wstring>& values, const std::wstring& separator);
