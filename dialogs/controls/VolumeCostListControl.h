#pragma once
// "VolumeCostList": for each volume whose drive type the attributes admit, its
// size, the space available, the space the installation requires and the
// difference. Volumes without enough space are grouped first and shown
// selected; the user sorts by a column header and cannot select or change
// rows. Setting `QmRefreshCost` lists the volumes again.

#include "dialogs/controls/ListViewControlBase.h"
#include "dialogs/controls/ListViewSorting.h"
#include "dialogs/drawing/ImageHandles.h"
#include "session/msi/VolumeCosts.h"

#include <unordered_map>
#include <vector>

class EventBus;
class MsiSession;

// What a column shows, in the order of the control text's widths.
enum class VolumeColumn { Volume, Size, Available, Required, Difference };

// The groups of the rows.
namespace VolumeGroup {
constexpr int NotEnoughSpace = 0;
constexpr int ReceivesFiles = 1;
constexpr int Other = 2;
}  // namespace VolumeGroup

int VolumeGroupOf(const VolumeSpaceInfo& volume);

class VolumeCostListControl final : public ListViewControlBase {
public:
    explicit VolumeCostListControl(DialogServices& services);

    HWND Create(int left, int top, int width, int height) override;
    void GetStyles(DWORD& style, DWORD& exStyle) override;
    void Init() override;
    bool DdxLoad() override;
    // The rows are not bound to a property value.
    bool UpdateFromProperty() override { return false; }
    bool OnPropertyChanged(const std::wstring& property) override;

private:
    std::optional<LRESULT> HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    std::optional<LRESULT> OnListNotify(const NMHDR& header) override;

    HWND Header();
    void BuildColumns();
    void InsertGroups();
    void AddRows();
    void AddRow(const VolumeSpaceInfo& volume);
    std::wstring CellText(const VolumeSpaceInfo& volume, VolumeColumn column) const;
    void Sort();
    void OnColumnClick(int column);
    LRESULT OnGroupRequest(NMLVDISPINFOW& request);

    MsiSession& session_;
    EventBus& bus_;
    int sortColumn_ = 0;
    ListSortMark mark_;
    int direction_ = 1;
    std::unordered_map<int, VolumeSpaceInfo> rows_;
    // What each column of the view shows, by position.
    std::vector<VolumeColumn> columns_;
    UniqueImageList sortMarks_;
    bool groupsShown_ = false;
    // While above 0 the control itself changes a row's state.
    int changePermission_ = 0;
};
