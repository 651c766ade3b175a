/*
 * Empties the selection properties by publishing one SetProperty message for each, with no value,
 * so that texts and conditions stop referring to a feature that is no longer selected.
 */
#include "dialogs/features/FeatureSelectionProperties.h"

#include "session/events/EventBus.h"
#include "session/events/EventNameTable.h"

#include <string>

void ClearSelectionProperties(EventBus& bus)
{
    for (std::wstring_view property :
         {kSelectedFeatureProperty, kSelectedActionProperty, kChildrenCountProperty, kInstallingChildrenCountProperty,
          kSelectedCostProperty, kChildrenCostProperty, kSelectedPathProperty})
        bus.Publish(EventMessage(EventId::SetProperty, std::wstring(property)));
}
