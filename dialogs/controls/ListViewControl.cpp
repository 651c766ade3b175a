#include "dialogs/controls/ListViewControl.h"

#include "dialogs/controls/DialogServices.h"
#include "dialogs/drawing/BinaryFileMap.h"

namespace {

// The list box's style with LVS_SHAREIMAGELISTS: the control owns the icons.
constexpr DWORD kListViewStyle = 0x46B1404D;

}  // namespace

int ListViewIconSize(int attributes)
{
    // The 16 bit alone changes nothing: 0x200000 gives 16, 0x400000 gives 32 and 0x600000 gives
    // 48.
    if (!(attributes & ListViewAttribute::IconSize32))
        return 16;
    return (attributes & ListViewAttribute::IconSize16) ? 48 : 32;
}

ListViewControl::ListViewControl(DialogServices& services)
    : ListViewControlBase(services), source_(services.GetSession())
{
}

HWND ListViewControl::Create(int left, int top, int width, int height)
{
    iconSize_ = ListViewIconSize(GetAttributes());
    DWORD style = kListViewStyle;
    if (iconSize_ > 16)
        style = (style & ~LVS_TYPEMASK) | LVS_LIST;
    // Shown from the control's own list, as a list box's rows are.
    return CreateListView(L"ListView", style | LVS_OWNERDATA, left, top, width, height);
}

bool ListViewControl::DdxLoad()
{
    return ReplaceRows([this] {
        source_.Load(GetPropertyName());
        BuildIcons();
        std::vector<ListRow> rows;
        rows.reserve(source_.items.size());
        for (const ListViewItem& item : source_.items)
            rows.push_back({&item, ListItemLabel(services_.GetSession(), item), item.imageIndex});
        return rows;
    });
}

// Report and list mode both draw from the small image list, so even 48-pixel icons are set as
// LVSIL_SMALL.
void ListViewControl::BuildIcons()
{
    if (source_.items.empty())
        return;
    const int count = static_cast<int>(source_.items.size());
    images_.Reset(ImageList_Create(iconSize_, iconSize_, ILC_COLOR32 | ILC_MASK, 0, count));
    for (ListViewItem& item : source_.items) {
        if (item.Binary_.empty())
            continue;
        const std::wstring& file = GetBinaryFile(item.Binary_);
        if (file.empty())
            continue;
        HANDLE icon = ::LoadImageW(nullptr, file.c_str(), IMAGE_ICON, iconSize_, iconSize_, LR_LOADFROMFILE);
        // A missing or unreadable icon leaves imageIndex at -1, and the item is shown with its
        // label only.
        if (!icon)
            continue;
        // The list keeps a copy.
        item.imageIndex = ImageList_AddIcon(images_.Get(), static_cast<HICON>(icon));
        ::DestroyIcon(static_cast<HICON>(icon));
    }
    ::SendMessageW(GetHwnd(), LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images_.Get()));
}

std::optional<LRESULT> ListViewControl::OnListNotify(const NMHDR& header)
{
    if (header.code != NM_DBLCLK)
        return ListViewControlBase::OnListNotify(header);
    RunDoubleClick();
    return 0;
}
