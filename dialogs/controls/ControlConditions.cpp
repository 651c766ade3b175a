/*
 * Stores the ControlCondition rows by dialog and control, and carries out a row's action on its
 * control while the row's condition holds. Load runs the query, which hands each row to OnRow;
 * there the condition is tokenized to learn which properties it mentions. ApplyControlConditions
 * evaluates a control's rows in full, while a SetProperty message comes through ConditionListener
 * to ReapplyControlConditions, which evaluates just the rows mentioning that property. Neither
 * does anything until Load has succeeded.
 */
#include "dialogs/controls/ControlConditions.h"

#include "dialogs/controls/DialogControl.h"
#include "dialogs/records/ControlRecord.h"
#include "session/events/EventNameTable.h"
#include "session/msi/ConditionTokenizer.h"
#include "session/msi/MsiSession.h"

namespace {

// OnRow and FindControlConditions must build the same key: dialog "Welcome" with control "Next"
// gives "Welcome#Next".
std::wstring ControlKey(const std::wstring& dialog, const std::wstring& control)
{
    return dialog + L"#" + control;
}

// Keeps the property names of a condition.
class PropertyNames final : public ConditionWatcher {
public:
    explicit PropertyNames(std::unordered_set<std::wstring>& names) : names_(names) {}
    bool OnComponent(const std::wstring&) override { return true; }
    bool OnProperty(const std::wstring& name) override
    {
        names_.insert(name);
        return true;
    }
    bool OnFeature(const std::wstring&) override { return true; }

private:
    std::unordered_set<std::wstring>& names_;
};

}  // namespace

bool ControlConditionEngine::Load(MsiSession& session, EventBus& bus)
{
    Clear();
    session_ = &session;
    bus_ = &bus;
    // The query calls OnRow on this object. A query that fails midway may leave rows in the map,
    // but loaded_ stays false and keeps them from being applied.
    const bool read = session.Query(L"ControlCondition", {L"Dialog_", L"Control_", L"Action", L"Condition"}, {}, {},
                                    {}, *this);
    loaded_ = read;
    return read;
}

void ControlConditionEngine::Clear()
{
    // Both apply methods test this flag before they use session_, which is null after Clear.
    loaded_ = false;
    rows_.clear();
    session_ = nullptr;
    bus_ = nullptr;
}

bool ControlConditionEngine::OnRow(const RowValues& row)
{
    ControlConditionRow entry{row[2], row[3], {}};
    PropertyNames names(entry.properties);
    // The tokenizer fills entry.properties through a reference, so it has to run before the entry
    // is moved into the map.
    ConditionTokenizer(entry.condition, names).Run();
    rows_[ControlKey(row[0], row[1])].push_back(std::move(entry));
    return true;
}

const std::vector<ControlConditionRow>* ControlConditionEngine::FindControlConditions(DialogControl& control) const
{
    const ControlRecord* record = control.GetRecord();
    if (!record)
        return nullptr;
    auto found = rows_.find(ControlKey(record->GetDialog(), record->GetName()));
    // The pointer leads into the map and is valid until the next Clear or Load.
    return found == rows_.end() ? nullptr : &found->second;
}

void ControlConditionEngine::ApplyControlConditions(DialogControl& control)
{
    if (!loaded_)
        return;
    // Rows act in table order, so when a Show row and a later Hide row both hold, the control ends
    // up hidden.
    if (const auto* rows = FindControlConditions(control))
        for (const ControlConditionRow& row : *rows)
            if (session_->EvaluateCondition(row.condition))
                ApplyConditionAction(control, row.action);
}

void ControlConditionEngine::ReapplyControlConditions(DialogControl& control, const std::wstring& property)
{
    if (!loaded_)
        return;
    // The set lookup comes first, which spares evaluating conditions the property does not appear
    // in.
    if (const auto* rows = FindControlConditions(control))
        for (const ControlConditionRow& row : *rows)
            if (row.properties.contains(property) && session_->EvaluateCondition(row.condition))
                ApplyConditionAction(control, row.action);
}

ControlConditionEngine& ControlConditions()
{
    static ControlConditionEngine engine;
    return engine;
}

void ApplyConditionAction(DialogControl& control, const std::wstring& action)
{
    if (action == L"Show" || action == L"Hide") {
        // A control that stays hidden ignores Hide as well as Show.
        if (!control.StaysHidden())
            ::ShowWindow(control.GetHwnd(), action == L"Show" ? SW_SHOW : SW_HIDE);
    } else if (action == L"Enable" || action == L"Disable") {
        ::EnableWindow(control.GetHwnd(), action == L"Enable" ? TRUE : FALSE);
    } else if (action == L"Default") {
        control.MakeDefault();
    }
}

bool ConditionListener::OnEvent(const EventMessage& message)
{
    if (message.id != EventId::SetProperty)
        return false;
    ControlConditions().ReapplyControlConditions(control_, message.text1);
    return true;
}
