#pragma once
// The list controls' common part: a report-mode list view of one column bound
// to a property. Selecting (or checking) items writes their values, joined by
// the separator, to the property at once; the property's value selects the
// items. Loading and selecting by the control itself publish nothing.

#include "dialogs/controls/ListItem.h"
#include "dialogs/controls/ListItemSources.h"
#include "dialogs/controls/WindowControlBase.h"

#include <commctrl.h>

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
    // The item's data is the row it shows, which must outlive the item.
    // The label is the item's unless one is given.
    void InsertItem(int index, const ListItem& item, int imageIndex = -1, std::wstring label = {});
    void InsertInViewOrder(const std::vector<ListItem>& items);
    // The next selected row after the one given (-1 for the first); -1 when none.
    int NextSelected(int after);
    void SizeColumn();
    // The rows of the `ListBox` table (or the files-in-use names) in place of
    // the items, then the selection from the property.
    bool FillFromListBoxRows(ListBoxItemSource& source);
    int ItemCount();
    const ListItem* ItemAt(int index);

    // A reflected notification from the control's own list view.
    virtual std::optional<LRESULT> OnListNotify(const NMHDR& header);
    // The control's `ControlEvent` rows, unless control events are running.
    void RunDoubleClick();
    std::optional<LRESULT> HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void PublishSelection();

    int suppression_ = 0;
};

// The values joined by the separator; empty values leave no trace.
std::wstring JoinListValues(const std::vector<std::wstring>& values, const std::wstring& separator);
