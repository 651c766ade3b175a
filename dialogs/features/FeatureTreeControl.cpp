#include "dialogs/features/FeatureTreeControl.h"

#include "core/CallbackGuard.h"
#include "core/WindowsVersion.h"
#include "dialogs/controls/DialogServices.h"
#include "dialogs/controls/PropertyPublishing.h"
#include "dialogs/features/FeatureData.h"
#include "dialogs/features/FeatureRecord.h"
#include "dialogs/features/FeatureSelectionProperties.h"
#include "dialogs/features/FeatureStates.h"
#include "dialogs/records/ControlRecord.h"
#include "session/events/EventBus.h"
#include "session/msi/MsiSession.h"

#include <algorithm>

namespace {

// WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_BORDER | WS_VSCROLL |
// WS_HSCROLL | WS_TABSTOP | TVS_HASBUTTONS | TVS_LINESATROOT |
// TVS_DISABLEDRAGDROP | TVS_SHOWSELALWAYS
constexpr DWORD kTreeStyle = 0x46B10035;

// Told to the dialog while a feature is selected in a product not yet installed.
constexpr int kSelectionHasPathEvent = 2017;

// A notification as the dialog sends it back to the control that sent it.
constexpr UINT kReflectedNotify = WM_NOTIFY + 0x2000;

}  // namespace

FeatureTreeControl::FeatureTreeControl(DialogServices& services, const wchar_t* windowName,
                                       FeaturePictureStrips strips)
    : TreeViewControlBase(services),
      model_(services.GetSession(), services.GetEventBus(), items_),
      runner_(services.GetSession(), services.GetEventBus()),
      windowName_(windowName),
      strips_(strips)
{
}

HWND FeatureTreeControl::Create(int left, int top, int width, int height)
{
    HWND tree = CreateNativeWindow(WC_TREEVIEWW, windowName_, kTreeStyle, 0, left, top, width, height);
    if (!tree)
        return nullptr;
    items_.SetWindow(tree);
    // The tree keeps the common look, white with the selection always shown:
    // the explorer look paints it in the dialog's colour and hides the
    // selection while the tree has no focus.
    if (IsVistaOrLater())
        ::SendMessageW(tree, TVM_SETEXTENDEDSTYLE, TVS_EX_DOUBLEBUFFER, TVS_EX_DOUBLEBUFFER);
    return tree;
}

void FeatureTreeControl::BuildImageLists()
{
    const bool current = IsWindowsXP(false);
    BuildFeatureImageList(strips_.currentBitmap, strips_.olderBitmap,
                          current ? strips_.currentWidth : strips_.olderWidth, pictures_);
    TreeView_SetImageList(GetHwnd(), pictures_.Get(), TVSIL_NORMAL);
}

void FeatureTreeControl::Init()
{
    TreeViewControlBase::Init();
    BuildImageLists();
    // Cleared first, since RememberFeatureState appends: a second Init would otherwise leave two
    // entries per feature.
    model_.ForgetFeatureStates();
    // Hidden features are remembered too, so that a reset restores them.
    for (const FeatureRecord& feature : ProcessFeatureData().featureList) {
        model_.RememberFeatureState(feature.feature);
        AddFeatureItem(feature);
    }
}

HTREEITEM FeatureTreeControl::AddFeatureItem(const FeatureRecord& feature)
{
    std::vector<std::wstring> pending;
    return AddFeatureItem(feature, pending);
}

// A parent is added before its first child; a hidden parent hides its children.
// A feature met again on the way up (its own parent, or a loop of parents)
// stands at the top level.
HTREEITEM FeatureTreeControl::AddFeatureItem(const FeatureRecord& feature, std::vector<std::wstring>& pending)
{
    // Rows come by Display, so a child may be read before its parent and have added it already;
    // the parent's own turn then ends here.
    if (HTREEITEM item = model_.FindItem(feature.feature))
        return item;
    pending.push_back(feature.feature);
    HTREEITEM parent = TVI_ROOT;
    // The feature itself is already in pending, so naming itself as parent counts as a loop. With
    // A under B and B under A, adding A first recurses to B, which finds A pending and goes to the
    // top level; A then goes under B.
    const bool loops = std::find(pending.begin(), pending.end(), feature.parent) != pending.end();
    if (!feature.parent.empty() && !loops) {
        if (HTREEITEM known = model_.FindItem(feature.parent)) {
            parent = known;
        } else {
            const auto& features = ProcessFeatureData().features;
            auto record = features.find(feature.parent);
            // A parent with no row in the table leaves TVI_ROOT in place, so the feature shows at
            // the top level.
            if (record != features.end())
                parent = AddFeatureItem(record->second, pending);
        }
        // Null can only come from the recursive call, for a parent that is hidden or could not be
        // inserted.
        if (!parent)
            return nullptr;
    }
    if (feature.display == 0 || feature.level == 0)
        return nullptr;

    TVINSERTSTRUCTW insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_STATE | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.item.pszText = const_cast<wchar_t*>(feature.title.c_str());
    // An odd display value starts expanded and an even one collapsed: 3 sets TVIS_EXPANDED, 4 sets
    // nothing.
    insert.item.state = insert.item.stateMask = feature.display % 2 != 0 ? TVIS_EXPANDED : 0;
    insert.item.lParam = reinterpret_cast<LPARAM>(&feature);
    insert.item.iImage = insert.item.iSelectedImage =
        PictureIndex(CurrentFeatureState(services_.GetSession(), feature.feature), false);
    auto item = reinterpret_cast<HTREEITEM>(
        ::SendMessageW(GetHwnd(), TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
    if (item)
        model_.InsertItem(feature.feature, item);
    return item;
}

void FeatureTreeControl::Detach()
{
    TreeViewControlBase::Detach();
    // The properties belong to the session and outlive the window, so they are emptied rather than
    // left naming a feature of a tree that is gone.
    ClearSelectionProperties(services_.GetEventBus());
}

// The tree may have selected its first item by itself before the dialog's
// texts were there to show it: selecting it again tells nothing, so it is told.
bool FeatureTreeControl::DdxLoad()
{
    HTREEITEM first = TreeView_GetChild(GetHwnd(), TVI_ROOT);
    if (!first)
        return true;
    if (CaretItem() == first)
        GuardCallback(GetHwnd(), [this] { PublishSelection(); });
    else
        TreeView_SelectItem(GetHwnd(), first);
    return true;
}

bool FeatureTreeControl::PublishValue()
{
    // Resets the tree. The states go back first, because RefreshPictures reads them from the
    // session again.
    model_.RevertFeatureStates();
    ClearSelectionProperties(services_.GetEventBus());
    RefreshPictures();
    return true;
}

HTREEITEM FeatureTreeControl::CaretItem() const
{
    return TreeView_GetSelection(NativeWindow());
}

void FeatureTreeControl::SetPicture(HTREEITEM item, int index)
{
    TVITEMW data{};
    data.mask = TVIF_HANDLE | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    data.hItem = item;
    data.iImage = data.iSelectedImage = index;
    TreeView_SetItem(GetHwnd(), &data);
}

void FeatureTreeControl::ShowDisplayState(HTREEITEM item, int displayState, bool caret)
{
    SetPicture(item, PictureIndex(displayState, caret));
}

void FeatureTreeControl::RefreshPictures()
{
    HTREEITEM caret = CaretItem();
    FeatureSelectionModel::DisplayStateMap states = model_.DisplayStates();
    // Not drawn while the pictures change: each change lays out and draws the
    // tree and its scroll bars again, which over hundreds of features takes
    // seconds. The tree's own WM_SETREDRAW does not hold that back.
    ::DefWindowProcW(GetHwnd(), WM_SETREDRAW, FALSE, 0);
    for (const auto& [feature, item] : model_.Items())
        ShowDisplayState(item, states[item], item == caret);
    ::DefWindowProcW(GetHwnd(), WM_SETREDRAW, TRUE, 0);
    ::RedrawWindow(GetHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE);
}

const FeatureRecord* FeatureTreeControl::FeatureOfItem(HTREEITEM item)
{
    if (!item)
        return nullptr;
    // The map is keyed by feature, so the item is searched for among its values; its data is read
    // as a record only if this control added it.
    for (const auto& entry : model_.Items())
        if (entry.second == item)
            return items_.FeatureOf(item);
    return nullptr;
}

std::optional<int> FeatureTreeControl::ReflectedNotification(UINT message, LPARAM lParam) const
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // The message is tested before the header is read, as lParam need not point to an NMHDR for
    // other messages.
    if (message != kReflectedNotify || !header || header->hwndFrom != NativeWindow())
        return std::nullopt;
    return static_cast<int>(header->code);
}

LRESULT FeatureTreeControl::OnSelectionChanged()
{
    GuardCallback(GetHwnd(), [this] { PublishSelection(); });
    return 0;
}

void FeatureTreeControl::PublishSelection()
{
    EventBus& bus = services_.GetEventBus();
    MsiSession& session = services_.GetSession();
    HTREEITEM item = CaretItem();
    if (!item) {
        bus.Publish(EventMessage(EventId::SelectionNoItems));
        return;
    }
    const FeatureRecord* feature = FeatureOfItem(item);
    if (!feature)
        return;
    // Goes first because it sees to costing, which PublishSelectedFeatureProperties relies on
    // without checking.
    model_.PublishSelectionSize(item, *feature);
    model_.PublishSelectionAction(feature->feature);
    bus.Publish(EventMessage(EventId::SelectionDescription, feature->description));
    const std::wstring path = feature->directory.empty() ? std::wstring() : session.GetProperty(feature->directory);
    if (!path.empty()) {
        // The browse subscriber keeps the folder's name for `SelectionBrowse`.
        bus.Publish(EventMessage(EventId::SelectionPath, path, feature->directory));
        bus.Publish(EventMessage(EventId::SetProperty, std::wstring(kSelectedPathProperty), EscapeForFormatting(path)));
    }
    // Sent either way, so a feature without a directory, or with an empty path, reports False.
    if (!session.IsInstalled())
        bus.Publish(EventMessage(kSelectionHasPathEvent, path.empty() ? L"False" : L"True"));
    model_.PublishSelectedFeatureProperties(item, *feature);
    // Runs after the properties are published, so that conditions on the control's events can see
    // the new selection.
    RunControlEvents();
    RefreshPictures();
}

void FeatureTreeControl::PublishFeatureState(const std::wstring& feature, int state)
{
    EventMessage message(EventId::QmSetFeatureState, feature);
    message.value4 = state;
    services_.GetEventBus().Publish(message);
}

// Skipped while another run is under way.
void FeatureTreeControl::RunControlEvents()
{
    // Events are looked up by dialog and control name, which come from the record; without one
    // nothing runs.
    if (const ControlRecord* record = GetRecord())
        PublishControlEventsAsync(runner_, record->GetDialog(), record->GetName());
}

void FeatureTreeControl::PublishRefreshCost()
{
    services_.GetEventBus().Publish(EventMessage(EventId::SetProperty, L"QmRefreshCost"));
}
