#include "dialogs/features/FeatureTableSink.h"

#include "core/Text.h"
#include "session/msi/MsiSession.h"

#include <utility>

FeatureTableSink::FeatureTableSink(std::wstring table, MsiSession& session, FeatureData& data)
    : table_(std::move(table)), session_(session), data_(data)
{
}

bool FeatureTableSink::OnRow(const RowValues& row)
{
    if (table_ == L"Feature")
        AddFeature(row);
    else if (table_ == L"Condition")
        ApplyCondition(row);
    else if (table_ == L"UIText")
        data_.uiText.emplace(row[0], row[1]);
    return true;
}

void FeatureTableSink::AddFeature(const RowValues& row)
{
    FeatureRecord record{row[0], row[1], row[2], row[3], StringToInt(row[4]), StringToInt(row[5]), row[6],
                         StringToInt(row[7])};
    auto [entry, added] = data_.features.emplace(row[0], std::move(record));
    if (added)
        data_.featureList.push_back(std::cref(entry->second));
}

// The installer applies the table on its own; these levels only decide what
// the trees show. The last true row of a feature sets its level.
void FeatureTableSink::ApplyCondition(const RowValues& row)
{
    auto found = data_.features.find(row[0]);
    if (found == data_.features.end())
        return;
    if (session_.EvaluateCondition(row[2]))
        found->second.level = StringToInt(row[1]);
}
