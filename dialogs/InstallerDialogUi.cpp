#include "dialogs/InstallerDialogUi.h"

#include "dialogs/BinaryFileMap.h"
#include "dialogs/DialogHost.h"
#include "session/EventBus.h"

void InstallerDialogUi::PrepareUiGlobals(MsiSession& session, EventBus&)
{
    // The ControlCondition and EventMapping engines and the feature data are
    // given the session and the bus and load their rows here.
    BinaryFileMap& binaries = TheBinaryFileMap();
    binaries.SetSession(&session);
    if (binaries.CreateFolder())
        binaries.ExtractAtStart();
}

void InstallerDialogUi::RunMainDialog(EventBus& bus, MsiSession& session)
{
    DialogHost host(bus, session);
    host.SubscribeAll(bus);
    host.MainWindow().Run(::GetActiveWindow());
    host.UnsubscribeAll(bus);
}
