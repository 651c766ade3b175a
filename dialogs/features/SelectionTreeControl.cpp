#include "dialogs/features/SelectionTreeControl.h"

#include "dialogs/controls/DialogServices.h"
#include "dialogs/features/FeatureRecord.h"
#include "dialogs/features/FeatureStates.h"
#include "dialogs/features/SelectionTreeMenu.h"
#include "resources/StringIds.h"
#include "session/msi/MsiSession.h"

#include <windowsx.h>

#include <memory>

namespace {

// Lets a unique_ptr own the menu, so it is destroyed on leaving the scope that showed it.
struct MenuDeleter {
    void operator()(HMENU menu) const { ::DestroyMenu(menu); }
};

// Where the menu opens: left of the item's text by about a picture's width.
constexpr int kMenuOffset = 35;

}  // namespace

SelectionTreeControl::SelectionTreeControl(DialogServices& services)
    : FeatureTreeControl(services, L"SelectionTree",
                         {IDB_SELECTION_TREE, 29, IDB_SELECTION_TREE_CLASSIC, 32})
{
}

// The strip holds a pair per state: the item not selected, then selected.
int SelectionTreeControl::PictureIndex(int displayState, bool caret) const
{
    // The pair number is doubled and the caret adds one: a partly local caret item gives 2 * 1 + 1
    // = 3. An unlisted state returns 0, the unselected local picture, even for the caret item.
    int pair;
    switch (displayState) {
    case INSTALLSTATE_LOCAL:
        pair = 0;
        break;
    case kPartlyLocalState:
        pair = 1;
        break;
    case INSTALLSTATE_ABSENT:
    case INSTALLSTATE_UNKNOWN:
        pair = 2;
        break;
    case INSTALLSTATE_ADVERTISED:
        pair = 3;
        break;
    case INSTALLSTATE_SOURCE:
        pair = 4;
        break;
    default:
        return 0;
    }
    return 2 * pair + (caret ? 1 : 0);
}

std::optional<LRESULT> SelectionTreeControl::HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_LBUTTONDOWN)
        return OnLeftButtonDown(lParam);
    // The range test relies on the command numbers being contiguous, with `Local` the lowest and
    // `Absent` the highest; a new command must stay between them.
    if (message == WM_COMMAND && LOWORD(wParam) >= SelectionMenuCommand::Local &&
        LOWORD(wParam) <= SelectionMenuCommand::Absent)
        return OnMenuCommand(LOWORD(wParam));
    if (ReflectedNotification(message, lParam) == TVN_SELCHANGEDW)
        return OnSelectionChanged();
    return FeatureTreeControl::HandleWindowMessage(message, wParam, lParam);
}

std::optional<LRESULT> SelectionTreeControl::OnLeftButtonDown(LPARAM lParam)
{
    TVHITTESTINFO hit{};
    hit.pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    HTREEITEM item = TreeView_HitTest(GetHwnd(), &hit);
    // An empty result leaves presses on the text, the expand button or blank space to the tree's
    // normal handling.
    if (!item || !(hit.flags & TVHT_ONITEMICON))
        return std::nullopt;
    // Selection comes before the menu because the menu command carries no item and `OnMenuCommand`
    // works on the caret item.
    TreeView_SelectItem(GetHwnd(), item);
    ShowStateMenu(item);
    return 0;
}

void SelectionTreeControl::ShowStateMenu(HTREEITEM item)
{
    const FeatureRecord* feature = FeatureOfItem(item);
    if (!feature)
        return;
    RECT text{};
    TreeView_GetItemRect(GetHwnd(), item, &text, TRUE);
    POINT at{text.left - kMenuOffset, text.bottom};
    ::ClientToScreen(GetHwnd(), &at);
    MsiSession& session = services_.GetSession();
    DWORD valid = 0;
    if (session.GetFeatureValidStates(feature->feature, valid))
        valid = OfferedStates(valid, feature->attributes);
    else
        valid = 0;
    std::unique_ptr<std::remove_pointer_t<HMENU>, MenuDeleter> menu(
        BuildSelectionMenu(SelectionMenuEntries(valid, CurrentFeatureState(session, feature->feature))));
    if (menu)
        ::TrackPopupMenu(menu.get(), TPM_LEFTBUTTON, at.x, at.y, 0, GetHwnd(), nullptr);
}

LRESULT SelectionTreeControl::OnMenuCommand(int command)
{
    HTREEITEM item = CaretItem();
    const FeatureRecord* feature = FeatureOfItem(item);
    if (!feature)
        return 0;
    if (command == SelectionMenuCommand::AllLocal || command == SelectionMenuCommand::AllNetwork) {
        // Subtree commands end here; the publications and control events further down belong to
        // the single-feature commands.
        model_.SetSubtreeState(item, *feature,
                               command == SelectionMenuCommand::AllLocal ? INSTALLSTATE_LOCAL : INSTALLSTATE_SOURCE);
        RefreshPictures();
        return 0;
    }
    // `Absent` is the one command left without a branch below, so it keeps this starting value.
    int state = INSTALLSTATE_ABSENT;
    if (command == SelectionMenuCommand::Local)
        state = INSTALLSTATE_LOCAL;
    else if (command == SelectionMenuCommand::Network)
        state = INSTALLSTATE_SOURCE;
    else if (command == SelectionMenuCommand::Advertise)
        state = INSTALLSTATE_ADVERTISED;
    // Returns once the installation thread has set the state, so that what
    // follows sees it.
    PublishFeatureState(feature->feature, state);
    model_.PublishSelectedFeatureProperties(item, *feature);
    RunControlEvents();
    PublishRefreshCost();
    model_.PublishSelectionAction(feature->feature);
    model_.PublishSelectionSize(item, *feature);
    RefreshPictures();
    return 0;
}
