/*
 * Shows feature states as check boxes and turns a click on a box into a state change for the
 * feature and its subtree. A click changes the box first and then sends `kToggleFeatureMessage`;
 * the toggle reads the wanted state back from the box, so the box image is what carries the user's
 * choice between the two steps. The other reflected notification handled here, a selection change,
 * goes to the shared base.
 */
#include "dialogs/features/QuickSelectionTreeControl.h"

#include "core/CallbackGuard.h"
#include "dialogs/features/FeatureRecord.h"
#include "dialogs/features/FeatureStates.h"
#include "resources/StringIds.h"

#include <msi.h>
#include <windowsx.h>

QuickSelectionTreeControl::QuickSelectionTreeControl(DialogServices& services)
    : FeatureTreeControl(services, L"QuickSelectionTree",
                         {IDB_QUICK_SELECTION_TREE, 16, IDB_QUICK_SELECTION_TREE_CLASSIC, 16})
{
}

void QuickSelectionTreeControl::BuildImageLists()
{
    checkBoxes_.Build(GetHwnd());
    FeatureTreeControl::BuildImageLists();
}

// A disk for a feature that will be there, a cross for one that will not.
int QuickSelectionTreeControl::PictureIndex(int displayState, bool) const
{
    // The caret makes no difference here, and a partly local feature gets the disk as well.
    return displayState == INSTALLSTATE_ABSENT || displayState == INSTALLSTATE_UNKNOWN ? 1 : 0;
}

int CheckBoxOfState(int displayState)
{
    if (IsInstallingState(displayState))
        return CheckBoxImage::Checked;
    return displayState == kPartlyLocalState ? CheckBoxImage::Mixed : CheckBoxImage::Unchecked;
}

void QuickSelectionTreeControl::ShowDisplayState(HTREEITEM item, int displayState, bool caret)
{
    // The box and the picture come from separate image lists, so both must be set; the base
    // handles the picture alone.
    SetStateImage(item, CheckBoxOfState(displayState));
    FeatureTreeControl::ShowDisplayState(item, displayState, caret);
}

int QuickSelectionTreeControl::StateImage(HTREEITEM item) const
{
    // The tree keeps the state image index in bits 12 to 15 of the item state, so 0x2000 reads as
    // 2.
    return static_cast<int>(TreeView_GetItemState(NativeWindow(), item, TVIS_STATEIMAGEMASK) >> 12);
}

void QuickSelectionTreeControl::SetStateImage(HTREEITEM item, int image)
{
    TreeView_SetItemState(NativeWindow(), item, INDEXTOSTATEIMAGEMASK(image), TVIS_STATEIMAGEMASK);
}

std::optional<LRESULT> QuickSelectionTreeControl::HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kToggleFeatureMessage) {
        Toggle(reinterpret_cast<HTREEITEM>(wParam));
        return 0;
    }
    // Empty for messages that are no reflected notification; both comparisons below then fail and
    // the base handles the message.
    const std::optional<int> notification = ReflectedNotification(message, lParam);
    if (notification == NM_CLICK) {
        GuardCallback(GetHwnd(), [this] { OnClick(); });
        return 0;
    }
    if (notification == TVN_SELCHANGEDW)
        return OnSelectionChanged();
    return FeatureTreeControl::HandleWindowMessage(message, wParam, lParam);
}

// The box changes at once; the installer follows in the toggle.
void QuickSelectionTreeControl::OnClick()
{
    // NM_CLICK carries no coordinates, so they come from the message position, which is in screen
    // coordinates and can be negative with several monitors.
    const DWORD position = ::GetMessagePos();
    TVHITTESTINFO hit{};
    hit.pt = {GET_X_LPARAM(position), GET_Y_LPARAM(position)};
    ::ScreenToClient(GetHwnd(), &hit.pt);
    HTREEITEM item = TreeView_HitTest(GetHwnd(), &hit);
    if (!item || !(hit.flags & TVHT_ONITEMSTATEICON))
        return;
    const int box = StateImage(item);
    int changed = 0;
    // A mixed box goes to checked, so a first click completes the subtree and a second one removes
    // it.
    if (box == CheckBoxImage::Unchecked || box == CheckBoxImage::Mixed)
        changed = CheckBoxImage::Checked;
    else if (box == CheckBoxImage::Checked)
        changed = CheckBoxImage::Unchecked;
    SetStateImage(item, changed);
    ::SendMessageW(GetHwnd(), kToggleFeatureMessage, reinterpret_cast<WPARAM>(item), 0);
}

// Only items of the tree's own features toggle, whoever sends the message.
void QuickSelectionTreeControl::Toggle(HTREEITEM item)
{
    // The item arrives as a bare message parameter, so it is looked up before anything uses it.
    const FeatureRecord* feature = FeatureOfItem(item);
    if (!feature)
        return;
    const int box = StateImage(item);
    const int state = box == CheckBoxImage::Checked || box == CheckBoxImage::Mixed ? INSTALLSTATE_LOCAL
                                                                                   : INSTALLSTATE_ABSENT;
    // The states are set before the properties and control events go out, so that those work from
    // the new selection.
    model_.SetSubtreeState(item, *feature, state);
    model_.PublishSelectedFeatureProperties(item, *feature);
    RunControlEvents();
    PublishRefreshCost();
    TreeView_SelectItem(GetHwnd(), item);
    RefreshPictures();
}
