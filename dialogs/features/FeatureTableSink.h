#pragma once
// Receives the rows of the three tables the feature data is read from.

#include "dialogs/features/FeatureData.h"
#include "session/msi/RowCollector.h"

#include <string>

class MsiSession;

class FeatureTableSink final : public TableRowSink {
public:
    FeatureTableSink(std::wstring table, MsiSession& session, FeatureData& data);

    bool OnRow(const RowValues& row) override;

private:
    void AddFeature(const RowValues& row);
    void ApplyCondition(const RowValues& row);

    std::wstring table_;
    MsiSession& session_;
    FeatureData& data_;
};
