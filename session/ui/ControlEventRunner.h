#pragma once
// The form of the control-event processor that controls own: a click runs the
// control's rows on a worker of its own, so that the UI thread stays free
// while the rows' events (actions above all) run on the installation thread.
// One run at a time in the process: the event "<pid>_pbl_evt" is signalled
// while none is active, and a click while it is reset is dropped.

#include "session/ui/ControlEventProcessor.h"

class ControlEventRunner final : public ControlEventProcessor {
public:
    // The first runner of the process creates the shared event, signalled.
    ControlEventRunner(MsiSession& session, EventBus& bus);
};

// False when another run is active; otherwise the worker is started and the
// call returns at once. Called on the UI thread only.
bool PublishControlEventsAsync(ControlEventRunner& runner, const std::wstring& dialog, const std::wstring& control);

// While a run waits for a dialog it showed (a wait dialog), that dialog's own
// controls must be usable: for the pause's lifetime the run counts as ended
// (not busy, clicks run), and at its end the run takes the event back once
// the clicks' runs are over. Nothing happens outside a run.
class ControlEventPause {
public:
    explicit ControlEventPause(EventBus& bus);
    ControlEventPause(const ControlEventPause&) = delete;
    ControlEventPause& operator=(const ControlEventPause&) = delete;
    ~ControlEventPause();

private:
    EventBus& bus_;
    bool paused_ = false;
};

// Waits until the last worker started has ended, serving sent messages
// meanwhile: before the session and the bus it uses are destroyed, once no
// further click can come.
void WaitForControlEventWorker();
