#include "dialogs/controls/PropertyPublishing.h"

#include "dialogs/controls/DialogServices.h"
#include "session/events/EventBus.h"
#include "session/events/EventNameTable.h"

void PublishPropertyValue(DialogServices& services, const std::wstring& property, const std::wstring& value)
{
    services.GetEventBus().Publish(EventMessage(EventId::SetProperty, property, value));
}
