/*
 * Merges two tables into one set of records for a dialog. `Load` runs the queries one after the
 * other with this object as the sink, and `table_` tells `OnRow` which layout the arriving row
 * has. `Control` must come first, because the `QM_ControlEx` rows only amend records that already
 * exist.
 */
#include "dialogs/records/ControlRecordSet.h"

#include "core/Text.h"
#include "dialogs/records/DialogRecord.h"
#include "session/msi/MsiSession.h"

bool ControlRecordSet::Load(const DialogRecord& dialog)
{
    Clear();
    // Only the address is kept, so the dialog record must outlive its use through `Dialog()`.
    dialog_ = &dialog;
    table_ = L"Control";
    bool result = session_.Query(L"Control",
                                 {L"Dialog_", L"Control", L"Type", L"X", L"Y", L"Width", L"Height", L"Attributes",
                                  L"Property", L"Text", L"Control_Next", L"Help"},
                                 {}, L"`Dialog_` = ?", {dialog.dialog}, *this);
    if (result) {
        table_ = L"QM_ControlEx";
        result = session_.Query(L"QM_ControlEx", {L"Dialog_", L"Control", L"Type", L"Attributes", L"Data"}, {},
                                L"`Dialog_` = ?", {dialog.dialog}, *this);
    }
    return result;
}

void ControlRecordSet::Clear()
{
    // The map owns the records, so pointers handed out earlier are invalid from here on.
    records_.clear();
    order_.clear();
    dialog_ = nullptr;
}

ControlTableRecord* ControlRecordSet::Find(const std::wstring& name) const
{
    if (name.empty())
        return nullptr;
    auto found = records_.find(name);
    return found == records_.end() ? nullptr : found->second.get();
}

bool ControlRecordSet::OnRow(const RowValues& row)
{
    if (table_ == L"Control") {
        ControlRow control{row[0], row[1], row[2], StringToInt(row[3]), StringToInt(row[4]),
                           StringToInt(row[5]), StringToInt(row[6]), StringToInt(row[7]), row[8], row[9],
                           row[10], row[11], {}, 0};
        // Indexing creates an empty slot for a new name. A repeated name replaces the row inside
        // the existing record, which keeps its address and its place in `order_`.
        auto& record = records_[control.control];
        if (record) {
            record->row = std::move(control);
            return true;
        }
        record = std::make_unique<ControlTableRecord>(std::move(control));
        order_.push_back(record.get());
        return true;
    }
    if (table_ == L"QM_ControlEx") {
        ControlTableRecord* record = Find(row[1]);
        if (!record)
            return false;
        // The extended type replaces the one from `Control`, while the extended attributes are
        // kept beside the ordinary ones.
        record->row.type = row[2];
        record->row.extAttributes = StringToInt(row[3]);
        record->row.data = row[4];
        return true;
    }
    return false;
}
