/*
 * Passes a control's subscriptions to the shared mapping engine; list_ carries what Subscribe
 * obtained to Release.
 */
#include "dialogs/controls/MappedEventLink.h"

#include "dialogs/controls/DialogControl.h"
#include "dialogs/records/ControlRecord.h"

bool MappedEventLink::Subscribe(DialogControl& control)
{
    return EventMappings().SubscribeControlEvents(control, list_);
}

void MappedEventLink::Release()
{
    EventMappings().UnsubscribeControlEvents(list_);
}

bool ControlHasEventMappings(DialogControl& control)
{
    const ControlRecord* record = control.GetRecord();
    // A control without a record has no mappings.
    return record && EventMappings().HasControlRows(*record);
}
