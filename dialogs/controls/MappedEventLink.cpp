#include "dialogs/controls/MappedEventLink.h"

bool MappedEventLink::Subscribe(DialogControl& control)
{
    return EventMappings().SubscribeControlEvents(control, list_);
}

void MappedEventLink::Release()
{
    EventMappings().UnsubscribeControlEvents(list_);
}

bool PackageHasEventMappings()
{
    return EventMappings().HasRows();
}
