/*
 * Puts the elevation shield on a button when the attribute, the event bus, the Windows version and
 * the process's rights all call for it.
 */
#include "dialogs/drawing/ElevationShield.h"

#include "core/Administrator.h"
#include "core/WindowsVersion.h"
#include "dialogs/records/DisplayAttributes.h"
#include "session/events/EventBus.h"
#include "session/events/EventNameTable.h"

#include <commctrl.h>

namespace {

// Asked once per process; the answer does not change while it runs.
bool IsAdministratorProcess()
{
    static const bool administrator = IsAdministrator();
    return administrator;
}

}  // namespace

void ShowElevationShieldIfNeeded(EventBus& bus, HWND button, int attributes)
{
    if (!(attributes & ControlAttribute::ElevationShield))
        return;
    // The bus is asked even on systems where no shield can follow; the rights check comes last and
    // runs only when still needed.
    const bool required = bus.Publish(EventMessage::FromValue(EventId::QmIsElevationReq, 0));
    if (required && IsVistaOrLater() && !IsAdministratorProcess())
        ::SendMessageW(button, BCM_SETSHIELD, 0, TRUE);
}
