#pragma once
// The package's `ControlCondition` rows: read once before the UI thread
// starts, applied to a control when it is attached, and applied again when a
// property that one of its conditions mentions is set through the bus. A row
// whose condition turns false is not undone; only a row that holds acts.
//
// Threads: loading runs on the installation thread before the UI thread
// starts; afterwards the map is only read, on the UI thread and on whichever
// thread publishes SetProperty.

#include "session/events/EventListener.h"
#include "session/msi/RowCollector.h"

#include <atomic>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class DialogControl;
class MsiSession;

struct ControlConditionRow {
    std::wstring action;
    std::wstring condition;
    // The properties the condition mentions, compared exactly.
    std::unordered_set<std::wstring> properties;
};

class ControlConditionEngine final : public TableRowSink {
public:
    // Forgets the rows, the session and the bus; then reads the table. True
    // when the query succeeded, and controls then take their conditions.
    bool Load(MsiSession& session, EventBus& bus);
    void Clear();
    bool Loaded() const { return loaded_; }
    // The bus on which controls take SetProperty for their conditions.
    EventBus* Bus() const { return bus_; }

    // The control's rows in table order; null when it has none.
    const std::vector<ControlConditionRow>* FindControlConditions(DialogControl& control) const;
    // Every row whose condition holds.
    void ApplyControlConditions(DialogControl& control);
    // The rows that mention the property and whose condition holds.
    void ReapplyControlConditions(DialogControl& control, const std::wstring& property);

    // The columns Dialog_, Control_, Action, Condition.
    bool OnRow(const RowValues& row) override;

private:
    MsiSession* session_ = nullptr;
    EventBus* bus_ = nullptr;
    std::unordered_map<std::wstring, std::vector<ControlConditionRow>> rows_;
    std::atomic<bool> loaded_{false};
};

// The process's one engine.
ControlConditionEngine& ControlConditions();

// "Show", "Hide" (unless the control stays hidden), "Enable", "Disable" and
// "Default", compared exactly; any other text does nothing.
void ApplyConditionAction(DialogControl& control, const std::wstring& action);

// Each control's listener: a SetProperty re-applies the control's rows that
// mention that property.
class ConditionListener final : public EventListener {
public:
    explicit ConditionListener(DialogControl& control) : control_(control) {}

    bool OnEvent(const EventMessage& message) override;
    void UnsubscribeAll(EventBus&) override {}
    void SubscribeAll(EventBus&) override {}

private:
    DialogControl& control_;
};
