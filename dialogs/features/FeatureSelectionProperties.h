#pragma once
// The properties through which a feature tree tells the package's texts and
// conditions about its selection.

#include <string_view>

class EventBus;

inline constexpr std::wstring_view kSelectedFeatureProperty = L"MsiSelectionTreeSelectedFeature";
inline constexpr std::wstring_view kSelectedActionProperty = L"MsiSelectionTreeSelectedAction";
// Spelt as packages know it.
inline constexpr std::wstring_view kChildrenCountProperty = L"MsiSelectonTreeChildrenCount";
inline constexpr std::wstring_view kInstallingChildrenCountProperty = L"MsiSelectionTreeInstallingChildrenCount";
inline constexpr std::wstring_view kSelectedCostProperty = L"MsiSelectionTreeSelectedCost";
inline constexpr std::wstring_view kChildrenCostProperty = L"MsiSelectionTreeChildrenCost";
inline constexpr std::wstring_view kSelectedPathProperty = L"MsiSelectionTreeSelectedPath";

// Publishes each of them with an empty value, in the order above.
void ClearSelectionProperties(EventBus& bus);
