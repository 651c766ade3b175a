#pragma once
// The feature tests' package (features.msi: Core with Docs, Samples and
// Tools below it, and Extras with ExtrasHelp, which a condition hides), a
// tree of values over its features, and the bus's other side: a recorder of
// what the model publishes and a stand-in for the installation thread.

#include "dialogs/features/FeatureData.h"
#include "dialogs/features/FeatureTree.h"
#include "session/events/EventBus.h"
#include "session/events/EventListener.h"
#include "session/msi/MsiSession.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// The process's feature data, read from the package the first time.
void LoadProcessFeatureDataOnce();

class FakeFeatureTree final : public FeatureTree {
public:
    // (feature, parent feature) pairs of the process's features, parents
    // first; an empty parent makes a root item.
    FakeFeatureTree(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> items);

    HTREEITEM Item(const std::wstring& feature) const;

    HTREEITEM FirstChild(HTREEITEM item) override;
    HTREEITEM NextSibling(HTREEITEM item) override;
    const FeatureRecord* FeatureOf(HTREEITEM item) override;

private:
    struct Node {
        const FeatureRecord* feature;
        std::size_t parent;
    };
    std::size_t Index(HTREEITEM item) const;
    HTREEITEM NextChildOf(std::size_t parent, std::size_t after) const;

    std::vector<Node> nodes_;
};

// Keeps a copy of every message of its ids, in publication order.
class BusMessageLog final : public EventListener {
public:
    BusMessageLog(EventBus& bus, std::initializer_list<int> ids);
    ~BusMessageLog();

    bool OnEvent(const EventMessage& message) override;
    void UnsubscribeAll(EventBus& bus) override;
    void SubscribeAll(EventBus& bus) override;

    std::vector<EventMessage> messages;

private:
    EventBus& bus_;
    std::vector<int> ids_;
};

// Carries out feature-state changes and actions at once, as the installation
// thread does before the publication returns.
class InstallerStandIn final : public EventListener {
public:
    InstallerStandIn(EventBus& bus, MsiSession& session);
    ~InstallerStandIn();

    bool OnEvent(const EventMessage& message) override;
    void UnsubscribeAll(EventBus& bus) override;
    void SubscribeAll(EventBus& bus) override;

private:
    EventBus& bus_;
    MsiSession& session_;
};

// (name, value) of each SetProperty message.
std::vector<std::pair<std::wstring, std::wstring>> PropertiesOf(const std::vector<EventMessage>& messages);
