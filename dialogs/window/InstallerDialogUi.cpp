/*
 * Loads the data the dialogs share, then runs the main dialog for the length of its message loop.
 * PrepareUiGlobals fills process-wide objects from the session, while RunMainDialog keeps its
 * DialogHost on the stack.
 */
#include "dialogs/window/InstallerDialogUi.h"

#include "dialogs/controls/ControlConditions.h"
#include "dialogs/controls/EventMappings.h"
#include "dialogs/drawing/BinaryFileMap.h"
#include "dialogs/features/FeatureData.h"
#include "dialogs/window/DialogHost.h"
#include "session/events/EventBus.h"

void InstallerDialogUi::PrepareUiGlobals(MsiSession& session, EventBus& bus)
{
    ControlConditions().Load(session, bus);
    EventMappings().Load(session, bus);
    FeatureData& features = ProcessFeatureData();
    LoadFeatureTable(session, features);
    LoadFeatureConditions(session, features);
    LoadUIText(session, features);
    BinaryFileMap& binaries = TheBinaryFileMap();
    // Set before CreateFolder and ExtractAtStart, which take no session of their own.
    binaries.SetSession(&session);
    if (binaries.CreateFolder())
        binaries.ExtractAtStart();
}

void InstallerDialogUi::RunMainDialog(EventBus& bus, MsiSession& session, const std::function<void()>& loopEnded)
{
    DialogHost host(bus, session);
    host.SubscribeAll(bus);
    host.MainWindow().Run(::GetActiveWindow());
    // Called while the host still exists and is still subscribed to the bus.
    loopEnded();
    host.UnsubscribeAll(bus);
}
