/*
 * Loads the tables the dialogs share, then runs the main dialog between subscribing its host to
 * the event bus and unsubscribing it.
 */
#include "dialogs/InstallerDialogUi.h"

#include "dialogs/BinaryFileMap.h"
#include "dialogs/ControlConditions.h"
#include "dialogs/DialogHost.h"
#include "dialogs/EventMappings.h"
#include "dialogs/FeatureData.h"
#include "session/EventBus.h"

void InstallerDialogUi::PrepareUiGlobals(MsiSession& session, EventBus& bus)
{
    ControlConditions().Load(session, bus);
    EventMappings().Load(session, bus);
    FeatureData& features = ProcessFeatureData();
    LoadFeatureTable(session, features);
    LoadFeatureConditions(session, features);
    LoadUIText(session, features);
    BinaryFileMap& binaries = TheBinaryFileMap();
    // The session is set before the folder is created and files are extracted; without a folder
    // the extraction is skipped.
    binaries.SetSession(&session);
    if (binaries.CreateFolder())
        binaries.ExtractAtStart();
}

void InstallerDialogUi::RunMainDialog(EventBus& bus, MsiSession& session)
{
    DialogHost host(bus, session);
    host.SubscribeAll(bus);
    host.MainWindow().Run(::GetActiveWindow());
    // Unsubscribing comes before the host is destroyed at the end of this scope.
    host.UnsubscribeAll(bus);
}
