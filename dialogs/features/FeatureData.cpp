/*
 * Fills a feature data object from three package tables through one shared query helper, whose
 * sink stores each row as it arrives. Features must be loaded before conditions, because a
 * condition row for a feature not yet in the map is dropped.
 */
#include "dialogs/features/FeatureData.h"

#include "dialogs/features/FeatureTableSink.h"
#include "session/msi/MsiSession.h"

FeatureData& ProcessFeatureData()
{
    static FeatureData data;
    return data;
}

namespace {

void LoadTable(MsiSession& session, FeatureData& data, const std::wstring& table,
               const std::vector<std::wstring>& columns, const std::vector<std::wstring>& order)
{
    FeatureTableSink sink(table, session, data);
    session.Query(table, columns, order, {}, {}, sink);
}

}  // namespace

void LoadFeatureTable(MsiSession& session, FeatureData& data)
{
    // Sorting by `Display` fixes the order of the feature list, which the trees follow when they
    // add their items.
    LoadTable(session, data, L"Feature",
              {L"Feature", L"Feature_Parent", L"Title", L"Description", L"Display", L"Level", L"Directory_",
               L"Attributes"},
              {L"Display"});
}

void LoadFeatureConditions(MsiSession& session, FeatureData& data)
{
    LoadTable(session, data, L"Condition", {L"Feature_", L"Level", L"Condition"}, {});
}

void LoadUIText(MsiSession& session, FeatureData& data)
{
    LoadTable(session, data, L"UIText", {L"Key", L"Text"}, {});
}

std::wstring LookupUIText(const std::wstring& key)
{
    // Looked up with find, so a missing key adds no empty entry.
    const auto& texts = ProcessFeatureData().uiText;
    auto found = texts.find(key);
    return found == texts.end() ? std::wstring() : found->second;
}
