#pragma once
// Runs one control's rows of the ControlEvent table as Windows Installer
// does: in Ordering order, each row whose condition holds is published on the
// bus with its argument formatted; a failed action or check ends the list,
// and the dialog change (EndDialog with an argument, NewDialog, SpawnDialog;
// the last such row) comes after all the other rows. A SpawnWaitDialog row
// waits where it stands, its condition being what the dialog waits for. Rows
// naming a dialog the package lacks are skipped.

#include "session/events/EventMessage.h"
#include "session/msi/RowCollector.h"

#include <string>
#include <vector>

class EventBus;
class MsiSession;

struct ControlEventRow {
    std::wstring dialog;
    std::wstring control;
    std::wstring condition;
    EventMessage message;
};

class ControlEventProcessor : public TableRowSink {
public:
    ControlEventProcessor(MsiSession& session, EventBus& bus);
    ControlEventProcessor(const ControlEventProcessor&) = delete;
    ControlEventProcessor& operator=(const ControlEventProcessor&) = delete;
    virtual ~ControlEventProcessor() = default;

    // The columns Dialog_, Control_, Event, Argument, Condition; always true.
    bool OnRow(const RowValues& row) override;
    // Synchronously on the calling thread; false only when the table query failed.
    virtual bool Run(const std::wstring& dialog, const std::wstring& control);

    MsiSession& Session() const { return session_; }
    EventBus& Bus() const { return bus_; }

private:
    void PublishRows();
    EventMessage Formatted(const EventMessage& message);
    // Writes the ignored event to the debug output.
    bool NamesMissingDialog(const EventMessage& message);
    // A custom action that set QmRefreshDlg asks for the top dialog to reload.
    void RefreshDialogAfterAction();

    MsiSession& session_;
    EventBus& bus_;
    std::vector<ControlEventRow> rows_;
};
