#pragma once
// The row callback of a session query, and its simplest form: a collector.

#include <string>
#include <vector>

using RowValues = std::vector<std::wstring>;

class TableRowSink {
public:
    // The requested columns' values in the requested order; false stops the query.
    virtual bool OnRow(const RowValues& row) = 0;

protected:
    ~TableRowSink() = default;
};

// Appends every row to the caller's list, which it empties first.
class RowCollector final : public TableRowSink {
public:
    explicit RowCollector(std::vector<RowValues>& rows) : rows_(rows) { rows_.clear(); }

    bool OnRow(const RowValues& row) override
    {
        rows_.push_back(row);
        return true;
    }

private:
    std::vector<RowValues>& rows_;
};
