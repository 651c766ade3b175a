/*
 * Wires the parts of one run to a single bus and a single install handle, then hands control to
 * the session's Run. The external UI handler is in place before the session opens.
 */
#include "session/StartInstallation.h"

#include "session/EventBus.h"
#include "session/ExternalUiHandler.h"
#include "session/InstallSession.h"
#include "session/MsiSession.h"
#include "session/SessionEventHandler.h"
#include "session/UiThreadController.h"

int StartInstallation(InstallSession& session, DialogUi* dialogs)
{
    EventBus bus;
    ExternalUiHandler handler(bus);
    handler.SubscribeAll(bus);
    if (const UINT installed = handler.Install())
        return static_cast<int>(installed);
    session.uiHandler = &handler;
    handler.SetOptions(session.options);
    if (!session.Open())
        return static_cast<int>(session.lastResult);
    session.bus = &bus;
    session.SubscribeAll(bus);
    // Built only after Open has succeeded, since it takes the session's install handle.
    MsiSession msiSession(session.installHandle.Get());
    session.session = &msiSession;
    handler.SetSession(&msiSession);
    // Declared after the session wrapper, so both go before it.
    SessionEventHandler sessionEvents(msiSession, bus);
    sessionEvents.SubscribeAll(bus);
    UiThreadController uiThread(bus, msiSession);
    // Null is allowed: the controller then gets no dialogs.
    if (dialogs)
        uiThread.SetDialogUi(*dialogs);
    // Subscribed before Run, so events published during the run find the controller.
    uiThread.SubscribeAll(bus);
    return session.Run();
}
