#include "dialogs/InstallerDialogUi.h"

#include "dialogs/BinaryFileMap.h"
#include "dialogs/DialogHost.h"
#include "session/EventBus.h"

void InstallerDialogUi::PrepareUiGlobals(MsiSession& session, EventBus&)
{
    // Still to come here, before the Binary files: the ControlCondition and
    // EventMapping engines and the feature data, each given the session and
    // the bus, load their rows.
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
