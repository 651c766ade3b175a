/*
 * Wires one run together: the external UI first, then the opened session, the event subscribers
 * and the UI thread, and last the session's own Run. The session outlives these local objects, so
 * the pointers it is given here are valid only until the function returns.
 */
#include "session/run/StartInstallation.h"

#include "session/events/EventBus.h"
#include "session/msi/MsiSession.h"
#include "session/run/InstallSession.h"
#include "session/ui/ExternalUiHandler.h"
#include "session/ui/SessionEventHandler.h"
#include "session/ui/UiThreadController.h"

int StartInstallation(InstallSession& session, DialogUi* dialogs)
{
    EventBus bus;
    ExternalUiHandler handler(bus);
    handler.SubscribeAll(bus);
    if (const UINT installed = handler.Install())
        return static_cast<int>(installed);
    // Set before Open, so that the session has its handler while the package is being opened.
    session.uiHandler = &handler;
    handler.SetOptions(session.options);
    if (!session.Open())
        return static_cast<int>(session.lastResult);
    session.bus = &bus;
    session.SubscribeAll(bus);
    // Needs the handle that Open obtained, so it cannot be built earlier.
    MsiSession msiSession(session.installHandle.Get());
    session.session = &msiSession;
    handler.SetSession(&msiSession);
    // Declared after the session wrapper, so both go before it.
    SessionEventHandler sessionEvents(msiSession, bus);
    sessionEvents.SubscribeAll(bus);
    UiThreadController uiThread(bus, msiSession);
    if (dialogs)
        uiThread.SetDialogUi(*dialogs);
    uiThread.SubscribeAll(bus);
    return session.Run();
}
