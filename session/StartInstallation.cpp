#include "session/StartInstallation.h"

#include "session/EventBus.h"
#include "session/ExternalUiHandler.h"
#include "session/InstallSession.h"
#include "session/MsiSession.h"

int StartInstallation(InstallSession& session)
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
    MsiSession msiSession(session.installHandle.Get());
    session.session = &msiSession;
    handler.SetSession(&msiSession);
    return session.Run();
}
