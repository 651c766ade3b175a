/*
 * Supplies both sides that the feature model works between: a tree of features without a tree
 * control, and listeners on the bus. The process's feature data must be loaded before a
 * FakeFeatureTree is built, because its nodes point into that data. BusMessageLog keeps what is
 * published, while InstallerStandIn applies it to the session inside the publishing call. Both
 * listeners hold the bus by reference and unsubscribe in their destructors, so the bus must
 * outlive them.
 */
#include "tests/unit/FeatureFixture.h"

#include "session/events/EventNameTable.h"
#include "tests/unit/MsiFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

void LoadProcessFeatureDataOnce()
{
    static bool loaded = false;
    if (loaded)
        return;
    UniqueMsiHandle install = OpenFixturePackage(L"features.msi", false);
    ASSERT_TRUE(install);
    MsiSession session(install.Get());
    LoadFeatureTable(session, ProcessFeatureData());
    LoadFeatureConditions(session, ProcessFeatureData());
    LoadUIText(session, ProcessFeatureData());
    // Set last, so a package that failed to open is tried again by the next call.
    loaded = true;
}

namespace {

// Also what Index makes of a null item, as 0 - 1 wraps to the largest value. FirstChild(nullptr)
// therefore finds the first root item.
constexpr std::size_t kRoot = static_cast<std::size_t>(-1);

}  // namespace

FakeFeatureTree::FakeFeatureTree(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> items)
{
    const auto& features = ProcessFeatureData().features;
    for (const auto& [feature, parent] : items) {
        std::size_t parentIndex = kRoot;
        // The parent is looked up among the nodes added so far, which is why parents must come
        // first. An unknown parent records a test failure and leaves the feature as a root item.
        if (*parent)
            parentIndex = Index(Item(parent));
        nodes_.push_back({&features.at(feature), parentIndex});
    }
}

HTREEITEM FakeFeatureTree::Item(const std::wstring& feature) const
{
    // An item is the node's index plus one, so the node at index 0 becomes 1 and null stays free
    // to mean no item.
    for (std::size_t i = 0; i < nodes_.size(); ++i)
        if (nodes_[i].feature->feature == feature)
            return reinterpret_cast<HTREEITEM>(i + 1);
    ADD_FAILURE() << "no item for " << testing::PrintToString(feature);
    return nullptr;
}

std::size_t FakeFeatureTree::Index(HTREEITEM item) const
{
    return reinterpret_cast<std::size_t>(item) - 1;
}

// Siblings need not be adjacent. With Core, Docs under Core, Extras as a root and Samples under
// Core, the search after Docs starts at index 2, passes over Extras and returns item 4 for
// Samples.
HTREEITEM FakeFeatureTree::NextChildOf(std::size_t parent, std::size_t after) const
{
    for (std::size_t i = after; i < nodes_.size(); ++i)
        if (nodes_[i].parent == parent)
            return reinterpret_cast<HTREEITEM>(i + 1);
    return nullptr;
}

HTREEITEM FakeFeatureTree::FirstChild(HTREEITEM item)
{
    return NextChildOf(Index(item), 0);
}

// The item must belong to this tree, since a null one would index outside the nodes.
HTREEITEM FakeFeatureTree::NextSibling(HTREEITEM item)
{
    return NextChildOf(nodes_[Index(item)].parent, Index(item) + 1);
}

const FeatureRecord* FakeFeatureTree::FeatureOf(HTREEITEM item)
{
    return nodes_[Index(item)].feature;
}

BusMessageLog::BusMessageLog(EventBus& bus, std::initializer_list<int> ids) : bus_(bus), ids_(ids)
{
    SubscribeAll(bus_);
}

BusMessageLog::~BusMessageLog()
{
    UnsubscribeAll(bus_);
}

bool BusMessageLog::OnEvent(const EventMessage& message)
{
    messages.push_back(message);
    return false;
}

void BusMessageLog::SubscribeAll(EventBus& bus)
{
    SubscribeToList(bus, *this, ids_);
}

void BusMessageLog::UnsubscribeAll(EventBus& bus)
{
    UnsubscribeFromList(bus, *this, ids_);
}

namespace {

constexpr int kInstallerEvents[] = {EventId::QmSetFeatureState, EventId::DoAction};

}  // namespace

InstallerStandIn::InstallerStandIn(EventBus& bus, MsiSession& session) : bus_(bus), session_(session)
{
    SubscribeAll(bus_);
}

InstallerStandIn::~InstallerStandIn()
{
    UnsubscribeAll(bus_);
}

bool InstallerStandIn::OnEvent(const EventMessage& message)
{
    if (message.id == EventId::QmSetFeatureState)
        return session_.SetFeatureState(message.text1, static_cast<INSTALLSTATE>(message.value4));
    // Any id other than QmSetFeatureState is taken as an action name, so a new id in
    // kInstallerEvents needs a branch of its own above.
    return ::MsiDoActionW(session_.GetInstallHandle(), message.text1.c_str()) == ERROR_SUCCESS;
}

void InstallerStandIn::SubscribeAll(EventBus& bus)
{
    SubscribeToList(bus, *this, kInstallerEvents);
}

void InstallerStandIn::UnsubscribeAll(EventBus& bus)
{
    UnsubscribeFromList(bus, *this, kInstallerEvents);
}

// Keeps order and repeats, so a property set twice appears twice.
std::vector<std::pair<std::wstring, std::wstring>> PropertiesOf(const std::vector<EventMessage>& messages)
{
    std::vector<std::pair<std::wstring, std::wstring>> properties;
    for (const EventMessage& message : messages)
        if (message.id == EventId::SetProperty)
            properties.emplace_back(message.text1, message.text2);
    return properties;
}
