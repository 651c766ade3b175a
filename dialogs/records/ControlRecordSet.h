#pragma once
// The control rows of the dialog shown, by control name, with the dialog's
// `QM_ControlEx` rows applied. Loading again deletes the previous records.

#include "dialogs/records/ControlTableRecord.h"
#include "session/msi/RowCollector.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class DialogRecord;
class MsiSession;

class ControlRecordSet final : public TableRowSink {
public:
    explicit ControlRecordSet(MsiSession& session) : session_(session) {}

    bool Load(const DialogRecord& dialog);
    void Clear();
    // None for an empty or unknown name; names are compared exactly.
    ControlTableRecord* Find(const std::wstring& name) const;
    // A `QM_ControlEx` row for a control the dialog lacks ends the reading of
    // the rest of them.
    bool OnRow(const RowValues& row) override;

    const DialogRecord* Dialog() const { return dialog_; }
    std::size_t Size() const { return records_.size(); }
    // Every record, in the order of the table's rows.
    std::vector<const ControlRecord*> Records() const { return {order_.begin(), order_.end()}; }
    const std::vector<ControlTableRecord*>& InTableOrder() const { return order_; }

private:
    MsiSession& session_;
    const DialogRecord* dialog_ = nullptr;
    std::unordered_map<std::wstring, std::unique_ptr<ControlTableRecord>> records_;
    std::vector<ControlTableRecord*> order_;
    std::wstring table_;
};
