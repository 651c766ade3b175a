#include "dialogs/controls/VolumeCostListControl.h"

#include "core/PathText.h"
#include "core/ShellIconCache.h"
#include "core/Text.h"
#include "core/WindowsVersion.h"
#include "dialogs/controls/DialogServices.h"
#include "dialogs/controls/VolumeCostListSizes.h"
#include "resources/StringIds.h"
#include "session/events/EventBus.h"
#include "session/events/EventNameTable.h"
#include "session/msi/MsiSession.h"

namespace {

// The list box's style with column headers and LVS_SHAREIMAGELISTS: the
// drive icons are the system's.
constexpr DWORD kVolumeCostListStyle = 0x46B1004D;

struct ColumnText {
    VolumeColumn column;
    const wchar_t* header;
};

constexpr ColumnText kColumns[] = {
    {VolumeColumn::Volume, L"VolumeCostVolume"},       {VolumeColumn::Size, L"VolumeCostSize"},
    {VolumeColumn::Available, L"VolumeCostAvailable"}, {VolumeColumn::Required, L"VolumeCostRequired"},
    {VolumeColumn::Difference, L"VolumeCostDifference"},
};

constexpr const wchar_t* kGroupHeaders[] = {L"VolumeCostBadGroup", L"VolumeCostDrivesGroup",
                                            L"VolumeCostOthersGroup"};

// Two 16-pixel marks, ascending then descending: with an alpha channel on
// Windows XP and later, magenta as transparent before.
UniqueImageList LoadSortMarks()
{
    const bool current = IsWindowsXP(false);
    UniqueImageList marks(ImageList_Create(16, 16, current ? ILC_COLOR32 : (ILC_COLOR32 | ILC_MASK), 2, 0));
    if (!marks)
        return marks;
    UniqueGdiObject bitmap(::LoadImageW(::GetModuleHandleW(nullptr),
                                        MAKEINTRESOURCEW(current ? IDB_SORT_MARKS : IDB_SORT_MARKS_CLASSIC),
                                        IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!bitmap)
        return marks;
    HBITMAP strip = static_cast<HBITMAP>(bitmap.Get());
    if (current)
        ImageList_Add(marks.Get(), strip, nullptr);
    else
        ImageList_AddMasked(marks.Get(), strip, RGB(255, 0, 255));
    return marks;
}

}  // namespace

int VolumeGroupOf(const VolumeSpaceInfo& volume)
{
    if (AvailableKilobytes(volume) < RequiredKilobytes(volume))
        return VolumeGroup::NotEnoughSpace;
    return RequiredKilobytes(volume) > 0 ? VolumeGroup::ReceivesFiles : VolumeGroup::Other;
}

VolumeCostListControl::VolumeCostListControl(DialogServices& services)
    : ListViewControlBase(services), session_(services.GetSession()), bus_(services.GetEventBus())
{
}

HWND VolumeCostListControl::Create(int left, int top, int width, int height)
{
    return CreateListView(L"VolumeCostList", kVolumeCostListStyle, left, top, width, height);
}

void VolumeCostListControl::GetStyles(DWORD& style, DWORD& exStyle)
{
    ListViewControlBase::GetStyles(style, exStyle);
    // Every volume without enough space is marked, not only the last one.
    style &= ~LVS_SINGLESEL;
}

void VolumeCostListControl::Init()
{
    ListViewControlBase::Init();
    ::SendMessageW(GetHwnd(), LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
}

bool VolumeCostListControl::DdxLoad()
{
    rows_.clear();
    ::SendMessageW(GetHwnd(), LVM_DELETEALLITEMS, 0, 0);
    BuildColumns();
    ::SendMessageW(GetHwnd(), LVM_SETIMAGELIST, LVSIL_SMALL,
                   reinterpret_cast<LPARAM>(ShellIconCache::Instance().imageList));
    if (!sortMarks_)
        sortMarks_ = LoadSortMarks();
    if (HWND header = Header())
        ::SendMessageW(header, HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(sortMarks_.Get()));
    InsertGroups();
    // The costs are final only once the installer has validated them.
    if (session_.GetProperty(L"CostingComplete") != L"1")
        bus_.Publish(EventMessage(EventId::DoAction, L"InstallValidate"));
    AddRows();
    Sort();
    return true;
}

bool VolumeCostListControl::OnPropertyChanged(const std::wstring& property)
{
    const bool changed = ListViewControlBase::OnPropertyChanged(property);
    if (property != L"QmRefreshCost")
        return changed;
    rows_.clear();
    ::SendMessageW(GetHwnd(), LVM_DELETEALLITEMS, 0, 0);
    AddRows();
    Sort();
    return true;
}

HWND VolumeCostListControl::Header()
{
    return reinterpret_cast<HWND>(::SendMessageW(GetHwnd(), LVM_GETHEADER, 0, 0));
}

void VolumeCostListControl::BuildColumns()
{
    HWND header = Header();
    for (int count = header ? Header_GetItemCount(header) : 0; count > 0; --count)
        ::SendMessageW(GetHwnd(), LVM_DELETECOLUMN, count - 1, 0);
    columns_.clear();
    const std::vector<int>& widths = text_.numbers;
    for (std::size_t i = 0; i < std::size(kColumns) && i < widths.size(); ++i) {
        if (widths[i] <= 0)
            continue;
        std::wstring title = session_.GetUIText(kColumns[i].header);
        LVCOLUMNW column{};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
        column.fmt = LVCFMT_RIGHT;
        column.cx = widths[i];
        column.pszText = title.data();
        const int position = static_cast<int>(columns_.size());
        if (::SendMessageW(GetHwnd(), LVM_INSERTCOLUMNW, position, reinterpret_cast<LPARAM>(&column)) == position)
            columns_.push_back(kColumns[i].column);
    }
}

void VolumeCostListControl::InsertGroups()
{
    groupsShown_ = false;
    if (!IsWindowsXP(false))
        return;
    // A second load must not fail on the groups of the first.
    ::SendMessageW(GetHwnd(), LVM_REMOVEALLGROUPS, 0, 0);
    int inserted = 0;
    for (int id = 0; id < static_cast<int>(std::size(kGroupHeaders)); ++id) {
        std::wstring title = session_.GetUIText(kGroupHeaders[id]);
        LVGROUP group{};
        group.cbSize = LVGROUP_V5_SIZE;
        group.mask = LVGF_HEADER | LVGF_GROUPID | LVGF_ALIGN;
        group.pszHeader = title.data();
        group.iGroupId = id;
        group.uAlign = LVGA_HEADER_LEFT;
        if (::SendMessageW(GetHwnd(), LVM_INSERTGROUP, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&group)) >= 0)
            ++inserted;
    }
    groupsShown_ = inserted == static_cast<int>(std::size(kGroupHeaders));
    ::SendMessageW(GetHwnd(), LVM_ENABLEGROUPVIEW, groupsShown_, 0);
}

void VolumeCostListControl::AddRows()
{
    std::vector<VolumeSpaceInfo> volumes;
    session_.GetVolumeCosts(volumes, static_cast<DWORD>(GetAttributes()));
    for (const VolumeSpaceInfo& volume : volumes)
        AddRow(volume);
}

void VolumeCostListControl::AddRow(const VolumeSpaceInfo& volume)
{
    const int index = static_cast<int>(::SendMessageW(GetHwnd(), LVM_GETITEMCOUNT, 0, 0));
    rows_[index] = volume;
    std::wstring label = columns_.empty() ? std::wstring() : CellText(volume, columns_[0]);
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = index;
    item.pszText = label.data();
    item.iImage = GetFolderIconIndex(NormalizedPath(volume.volume));
    item.lParam = index;
    if (groupsShown_) {
        item.mask |= LVIF_GROUPID;
        item.iGroupId = I_GROUPIDCALLBACK;
    }
    const int position = static_cast<int>(::SendMessageW(GetHwnd(), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    if (position < 0)
        return;
    for (std::size_t column = 1; column < columns_.size(); ++column) {
        std::wstring text = CellText(volume, columns_[column]);
        LVITEMW cell{};
        cell.iSubItem = static_cast<int>(column);
        cell.pszText = text.data();
        ::SendMessageW(GetHwnd(), LVM_SETITEMTEXTW, position, reinterpret_cast<LPARAM>(&cell));
    }
    if (DifferenceKilobytes(volume) < 0) {
        ++changePermission_;
        LVITEMW state{};
        state.stateMask = LVIS_SELECTED;
        state.state = LVIS_SELECTED;
        ::SendMessageW(GetHwnd(), LVM_SETITEMSTATE, position, reinterpret_cast<LPARAM>(&state));
        --changePermission_;
    }
}

std::wstring VolumeCostListControl::CellText(const VolumeSpaceInfo& volume, VolumeColumn column) const
{
    switch (column) {
    case VolumeColumn::Volume:
        return ToUpper(NormalizedPath(volume.volume));
    case VolumeColumn::Size:
        return VolumeSizeText(volume, SizeKilobytes(volume));
    case VolumeColumn::Available:
        return VolumeSizeText(volume, AvailableKilobytes(volume));
    case VolumeColumn::Required:
        return VolumeSizeText(volume, RequiredKilobytes(volume));
    case VolumeColumn::Difference:
        break;
    }
    return VolumeSizeText(volume, DifferenceKilobytes(volume));
}

void VolumeCostListControl::Sort()
{
    const bool volumes = sortColumn_ < static_cast<int>(columns_.size()) &&
                         columns_[static_cast<std::size_t>(sortColumn_)] == VolumeColumn::Volume;
    SortListView({GetHwnd(), sortColumn_, direction_, volumes ? SortKind::Text : SortKind::Number, !volumes}, mark_);
}

void VolumeCostListControl::OnColumnClick(int column)
{
    if (column == sortColumn_) {
        direction_ = -direction_;
    } else {
        sortColumn_ = column;
        direction_ = 1;
    }
    Sort();
}

LRESULT VolumeCostListControl::OnGroupRequest(NMLVDISPINFOW& request)
{
    if (!(request.item.mask & LVIF_GROUPID))
        return 0;
    auto found = rows_.find(static_cast<int>(request.item.lParam));
    request.item.iGroupId = found == rows_.end() ? VolumeGroup::Other : VolumeGroupOf(found->second);
    return 0;
}

std::optional<LRESULT> VolumeCostListControl::OnListNotify(const NMHDR& header)
{
    switch (header.code) {
    case LVN_COLUMNCLICK:
        OnColumnClick(reinterpret_cast<const NMLISTVIEW&>(header).iSubItem);
        return 0;
    case LVN_GETDISPINFOW:
        return OnGroupRequest(const_cast<NMLVDISPINFOW&>(reinterpret_cast<const NMLVDISPINFOW&>(header)));
    case LVN_ITEMCHANGING:
        return changePermission_ > 0 ? FALSE : TRUE;
    default:
        return std::nullopt;
    }
}

std::optional<LRESULT> VolumeCostListControl::HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The user looks at the list; clicks and keys change nothing.
    if (message == WM_KEYDOWN || message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN)
        return 0;
    // The header's clicks are the view's own business: it turns them into column clicks.
    if (message == WM_NOTIFY && lParam && reinterpret_cast<const NMHDR*>(lParam)->hwndFrom == Header())
        return CallOriginal(message, wParam, lParam);
    return ListViewControlBase::HandleWindowMessage(message, wParam, lParam);
}
