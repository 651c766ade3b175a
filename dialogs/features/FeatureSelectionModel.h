#pragma once
// What the two feature trees share about their items: which item shows which
// feature, the features' states and costs as the installer session reports
// them, the states from when the tree was filled, and the events and
// properties that tell the dialog about the selection. States change only
// through `QmSetFeatureState` on the bus, which returns once the installation
// thread has carried the change out.

#include "dialogs/features/FeatureTree.h"
#include "dialogs/features/SelectionBrowseSubscriber.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class EventBus;
class MsiSession;
struct FeatureRecord;

struct FeatureChildCount {
    int children = 0;
    int installingChildren = 0;
    // The installing children's costs, in kilobytes.
    int installingCost = 0;
};

class FeatureSelectionModel {
public:
    using ItemMap = std::unordered_map<std::wstring, HTREEITEM>;

    // Subscribes the browse subscriber for the model's whole life.
    FeatureSelectionModel(MsiSession& session, EventBus& bus, FeatureTree& tree);
    FeatureSelectionModel(const FeatureSelectionModel&) = delete;
    FeatureSelectionModel& operator=(const FeatureSelectionModel&) = delete;
    ~FeatureSelectionModel();

    // Null when the feature has no item.
    HTREEITEM FindItem(const std::wstring& feature) const;
    void InsertItem(const std::wstring& feature, HTREEITEM item);
    const ItemMap& Items() const { return items_; }

    void ForgetFeatureStates();
    void RememberFeatureState(const std::wstring& feature);
    // Sends every remembered feature back to the state it had.
    void RevertFeatureStates();

    // The feature first, then its subtree depth first in tree order.
    void SetSubtreeState(HTREEITEM item, const FeatureRecord& feature, int state);
    bool IsSubtreeLocal(HTREEITEM item);
    // The current state, or the partly-local state for a local feature with
    // a child that is not local throughout.
    int DisplayState(HTREEITEM item);
    using DisplayStateMap = std::unordered_map<HTREEITEM, int>;
    // Every item's display state.
    DisplayStateMap DisplayStates();
    FeatureChildCount CountChildren(HTREEITEM item);

    void EnsureCosting();
    std::wstring GetSelectionActionKey(const std::wstring& feature);
    void PublishSelectionAction(const std::wstring& feature);
    void PublishSelectionSize(HTREEITEM item, const FeatureRecord& feature);
    void PublishSelectedFeatureProperties(HTREEITEM item, const FeatureRecord& feature);
    std::wstring FormatFeatureCost(int cost);

private:
    // True when the item and all below it are local.
    bool FillDisplayStates(HTREEITEM item, DisplayStateMap& states);
    struct RememberedState {
        std::wstring feature;
        int installed;
        int action;
    };

    // The item's children that carry a feature, in tree order.
    std::vector<std::pair<HTREEITEM, const FeatureRecord*>> FeatureChildren(HTREEITEM item);
    void PublishFeatureState(const std::wstring& feature, int state);
    void PublishProperty(std::wstring_view property, const std::wstring& value);

    MsiSession& session_;
    EventBus& bus_;
    FeatureTree& tree_;
    SelectionBrowseSubscriber browse_;
    ItemMap items_;
    std::vector<RememberedState> remembered_;
};
