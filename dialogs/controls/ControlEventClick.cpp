/*
 * Starts the control events of a clicked control, found by its record's dialog and control names;
 * without a record nothing runs.
 */
#include "dialogs/controls/ControlEventClick.h"

#include "dialogs/controls/DialogServices.h"
#include "dialogs/records/ControlRecord.h"
#include "session/ui/ControlEventRunner.h"

void RunControlEvents(DialogServices& services, const ControlRecord* record)
{
    if (!record)
        return;
    ControlEventRunner runner(services.GetSession(), services.GetEventBus());
    PublishControlEventsAsync(runner, record->GetDialog(), record->GetName());
}
