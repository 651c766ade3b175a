/*
 * Hands a control's dialog and control names to an event runner built from the session and event
 * bus; without a record nothing happens.
 */
#include "dialogs/ControlEventClick.h"

#include "dialogs/ControlRecord.h"
#include "dialogs/DialogServices.h"
#include "session/ControlEventRunner.h"

void RunControlEvents(DialogServices& services, const ControlRecord* record)
{
    if (!record)
        return;
    ControlEventRunner runner(services.GetSession(), services.GetEventBus());
    PublishControlEventsAsync(runner, record->GetDialog(), record->GetName());
}
