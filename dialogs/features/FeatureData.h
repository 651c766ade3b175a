#pragma once
// The package's `Feature` rows (their levels after the `Condition` table) and
// `UIText` rows, read once when the installer dialogs start and only read
// afterwards, on the UI thread.

#include "dialogs/features/FeatureRecord.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class MsiSession;

struct FeatureData {
    // Owns the records; names are case-sensitive.
    std::unordered_map<std::wstring, FeatureRecord> features;
    // The map's records in the order the rows were read (by `Display`).
    std::vector<std::reference_wrapper<const FeatureRecord>> featureList;
    std::unordered_map<std::wstring, std::wstring> uiText;
};

// The process's copy, which the trees show.
FeatureData& ProcessFeatureData();

// The UI start-up calls these once, in this order.
void LoadFeatureTable(MsiSession& session, FeatureData& data);
void LoadFeatureConditions(MsiSession& session, FeatureData& data);
void LoadUIText(MsiSession& session, FeatureData& data);

// The process's `UIText` for the key (exact); "" when the package has none.
std::wstring LookupUIText(const std::wstring& key);
