/*
 * Sends a property change as a SetProperty message on the event bus instead of writing to the
 * session here.
 */
#include "dialogs/PropertyPublishing.h"

#include "dialogs/DialogServices.h"
#include "session/EventBus.h"
#include "session/EventNameTable.h"

void PublishPropertyValue(DialogServices& services, const std::wstring& property, const std::wstring& value)
{
    services.GetEventBus().Publish(EventMessage(EventId::SetProperty, property, value));
}
