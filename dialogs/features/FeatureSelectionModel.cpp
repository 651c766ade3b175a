/*
 * Walks the items of a feature tree, asks the installer session for the state and cost of each
 * feature, and turns the answers into pictures' states, bus events and properties. State changes
 * go out as bus messages and are not stored here, so each question reads the session afresh. Only
 * the item map and the remembered states are kept between calls; the owner fills both while it
 * builds its tree.
 */
#include "dialogs/features/FeatureSelectionModel.h"

#include "core/Text.h"
#include "dialogs/features/FeatureData.h"
#include "dialogs/features/FeatureRecord.h"
#include "dialogs/features/FeatureSelectionProperties.h"
#include "dialogs/features/FeatureStates.h"
#include "session/events/EventBus.h"
#include "session/msi/MsiSession.h"

#include <cstdlib>

FeatureSelectionModel::FeatureSelectionModel(MsiSession& session, EventBus& bus, FeatureTree& tree)
    : session_(session), bus_(bus), tree_(tree), browse_(bus, session)
{
    browse_.SubscribeAll(bus_);
}

FeatureSelectionModel::~FeatureSelectionModel()
{
    // Runs before the members are destroyed, so the subscriber is off the bus by the time it goes.
    browse_.UnsubscribeAll(bus_);
}

HTREEITEM FeatureSelectionModel::FindItem(const std::wstring& feature) const
{
    auto found = items_.find(feature);
    return found == items_.end() ? nullptr : found->second;
}

void FeatureSelectionModel::InsertItem(const std::wstring& feature, HTREEITEM item)
{
    // A feature already in the map keeps its first item; emplace does not overwrite.
    items_.emplace(feature, item);
}

void FeatureSelectionModel::ForgetFeatureStates()
{
    remembered_.clear();
}

void FeatureSelectionModel::RememberFeatureState(const std::wstring& feature)
{
    // Both start as unknown, so a query that sets neither leaves an entry with defined values.
    INSTALLSTATE installed = INSTALLSTATE_UNKNOWN, action = INSTALLSTATE_UNKNOWN;
    session_.GetFeatureState(feature, installed, action);
    remembered_.push_back({feature, installed, action});
}

void FeatureSelectionModel::RevertFeatureStates()
{
    // A feature with no action pending goes back to its installed state: installed local with
    // action unknown sends local, while installed absent with action local sends local too.
    for (const RememberedState& entry : remembered_)
        PublishFeatureState(entry.feature, entry.action == INSTALLSTATE_UNKNOWN ? entry.installed : entry.action);
}

void FeatureSelectionModel::PublishFeatureState(const std::wstring& feature, int state)
{
    EventMessage message(EventId::QmSetFeatureState, feature);
    message.value4 = state;
    bus_.Publish(message);
}

std::vector<std::pair<HTREEITEM, const FeatureRecord*>> FeatureSelectionModel::FeatureChildren(HTREEITEM item)
{
    std::vector<std::pair<HTREEITEM, const FeatureRecord*>> children;
    // Items without a record are left out, and callers that recurse through this list never reach
    // what lies below them.
    for (HTREEITEM child = tree_.FirstChild(item); child; child = tree_.NextSibling(child))
        if (const FeatureRecord* feature = tree_.FeatureOf(child))
            children.emplace_back(child, feature);
    return children;
}

void FeatureSelectionModel::SetSubtreeState(HTREEITEM item, const FeatureRecord& feature, int state)
{
    PublishFeatureState(feature.feature, state);
    for (const auto& [child, childFeature] : FeatureChildren(item))
        SetSubtreeState(child, *childFeature, state);
}

// One pass over the subtree, each feature's state read once: asking each
// item about all of its subtree would take minutes in a tree hundreds deep.
bool FeatureSelectionModel::FillDisplayStates(HTREEITEM item, DisplayStateMap& states)
{
    const FeatureRecord* feature = tree_.FeatureOf(item);
    // An item without a feature counts as not local, so it makes a local parent partly local.
    const int state = feature ? CurrentFeatureState(session_, feature->feature) : INSTALLSTATE_UNKNOWN;
    bool below = true;
    // The recursive call stands before the && so that it runs for every child; the other way
    // round, the first child that is not local would leave its later siblings without an entry in
    // the map.
    for (HTREEITEM child = tree_.FirstChild(item); child; child = tree_.NextSibling(child))
        below = FillDisplayStates(child, states) && below;
    const bool local = state == INSTALLSTATE_LOCAL;
    // A local parent with one absent child is stored as 100 and returns false, so a local
    // grandparent becomes 100 as well. A local item without children stays local.
    states[item] = local && !below ? kPartlyLocalState : state;
    return local && below;
}

bool FeatureSelectionModel::IsSubtreeLocal(HTREEITEM item)
{
    DisplayStateMap states;
    // The map is filled only as a by-product here; the answer is the return value.
    return FillDisplayStates(item, states);
}

int FeatureSelectionModel::DisplayState(HTREEITEM item)
{
    DisplayStateMap states;
    FillDisplayStates(item, states);
    return states[item];
}

FeatureSelectionModel::DisplayStateMap FeatureSelectionModel::DisplayStates()
{
    DisplayStateMap states;
    // The top-level items are siblings without a common item above them, so each starts a pass of
    // its own.
    for (HTREEITEM item = tree_.FirstChild(TVI_ROOT); item; item = tree_.NextSibling(item))
        FillDisplayStates(item, states);
    return states;
}

FeatureChildCount FeatureSelectionModel::CountChildren(HTREEITEM item)
{
    FeatureChildCount count;
    // Direct children only. The cost adds up just those being installed, unlike the sum in
    // PublishSelectionSize, which takes in every feature child.
    for (const auto& [child, feature] : FeatureChildren(item)) {
        ++count.children;
        if (IsInstallingState(CurrentFeatureState(session_, feature->feature))) {
            ++count.installingChildren;
            count.installingCost += session_.GetFeatureCost(feature->feature, false);
        }
    }
    return count;
}

// Costs are only known once the installer has validated the selection.
void FeatureSelectionModel::EnsureCosting()
{
    // Once the property is 1 the action is not requested again, so this can be called before each
    // cost query.
    if (session_.GetProperty(L"CostingComplete") != L"1")
        bus_.Publish(EventMessage(EventId::DoAction, L"InstallValidate"));
}

std::wstring FeatureSelectionModel::GetSelectionActionKey(const std::wstring& feature)
{
    INSTALLSTATE installed = INSTALLSTATE_UNKNOWN, action = INSTALLSTATE_UNKNOWN;
    session_.GetFeatureState(feature, installed, action);
    // With no action pending the feature stays as it is, so the installed state fills both halves
    // of the key: installed local gives SelLocalLocal, while absent with local requested gives
    // SelAbsentLocal.
    if (action == INSTALLSTATE_UNKNOWN)
        action = installed;
    return L"Sel" + FeatureStateName(installed) + FeatureStateName(action);
}

void FeatureSelectionModel::PublishSelectionAction(const std::wstring& feature)
{
    bus_.Publish(EventMessage(EventId::SelectionAction, LookupUIText(GetSelectionActionKey(feature))));
}

// A negative cost is space the change frees; the template says which.
std::wstring FeatureSelectionModel::FormatFeatureCost(int cost)
{
    // The sign is dropped because the choice of template already carries it: -20 becomes 20
    // followed by the unit text.
    return IntToString(std::abs(cost)) + session_.GetUIText(L"KB");
}

void FeatureSelectionModel::PublishSelectionSize(HTREEITEM item, const FeatureRecord& feature)
{
    // Has to come before the cost queries below. PublishSelectedFeatureProperties does not do this
    // itself, so the tree control calls it after this method.
    EnsureCosting();
    const int cost = session_.GetFeatureCost(feature.feature, false);
    int children = 0, installingChildren = 0, childrenCost = 0;
    for (const auto& [child, childFeature] : FeatureChildren(item)) {
        ++children;
        childrenCost += session_.GetFeatureCost(childFeature->feature, false);
        if (IsInstallingState(CurrentFeatureState(session_, childFeature->feature)))
            ++installingChildren;
    }
    // Zero counts as positive. A cost of 300 with children at -20 picks SelParentCostPosNeg.
    auto sign = [](int value) { return value < 0 ? L"Neg" : L"Pos"; };
    UniqueMsiHandle record;
    if (children > 0) {
        record.Reset(Msi().MsiCreateRecord(4));
        // Field 0 holds the template and the numbered fields fill its [1] to [4] places, so their
        // order must match what the package's texts expect.
        Msi().MsiRecordSetStringW(record.Get(), 0,
                                  LookupUIText(std::wstring(L"SelParentCost") + sign(cost) + sign(childrenCost)).c_str());
        Msi().MsiRecordSetStringW(record.Get(), 1, FormatFeatureCost(cost).c_str());
        Msi().MsiRecordSetStringW(record.Get(), 2, IntToString(installingChildren).c_str());
        Msi().MsiRecordSetStringW(record.Get(), 3, IntToString(children).c_str());
        Msi().MsiRecordSetStringW(record.Get(), 4, FormatFeatureCost(childrenCost).c_str());
    } else {
        // Without feature children there is one cost to tell, so the key has a single sign and the
        // record a single field.
        record.Reset(Msi().MsiCreateRecord(1));
        Msi().MsiRecordSetStringW(record.Get(), 0, LookupUIText(std::wstring(L"SelChildCost") + sign(cost)).c_str());
        Msi().MsiRecordSetStringW(record.Get(), 1, FormatFeatureCost(cost).c_str());
    }
    std::wstring text = session_.FormatRecord(record.Get());
    record.Reset();
    bus_.Publish(EventMessage(EventId::SelectionSize, text));
}

void FeatureSelectionModel::PublishProperty(std::wstring_view property, const std::wstring& value)
{
    bus_.Publish(EventMessage(EventId::SetProperty, std::wstring(property), value));
}

// Costs go out in the installer's units of 512 bytes.
void FeatureSelectionModel::PublishSelectedFeatureProperties(HTREEITEM item, const FeatureRecord& feature)
{
    PublishProperty(kSelectedFeatureProperty, feature.feature);
    PublishProperty(kSelectedActionProperty, IntToString(CurrentFeatureState(session_, feature.feature)));
    const FeatureChildCount count = CountChildren(item);
    PublishProperty(kChildrenCountProperty, IntToString(count.children));
    PublishProperty(kInstallingChildrenCountProperty, IntToString(count.installingChildren));
    // Costs arrive in kilobytes, hence the doubling: 300 KB is published as 600. The sign is kept
    // here, so freed space appears as a negative number.
    PublishProperty(kChildrenCostProperty, IntToString(2 * count.installingCost));
    PublishProperty(kSelectedCostProperty, IntToString(2 * session_.GetFeatureCost(feature.feature, false)));
}
