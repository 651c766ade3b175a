#pragma once
// One `Feature` row as the feature trees keep it for the whole process. Tree
// items point at these records, so they are never moved or freed while the
// program runs.

#include <string>

struct FeatureRecord {
    std::wstring feature;
    std::wstring parent;
    std::wstring title;
    std::wstring description;
    int display = 0;
    // Level 0 hides the feature (and what lies below it) from the trees.
    int level = 0;
    std::wstring directory;
    // The `Attributes` column: what the user may not choose for the feature.
    int attributes = 0;
};
