#pragma once
// The installer dialogs as the UI thread's controller starts them.

#include "session/ui/DialogUi.h"

class InstallerDialogUi final : public DialogUi {
public:
    void PrepareUiGlobals(MsiSession& session, EventBus& bus) override;
    void RunMainDialog(EventBus& bus, MsiSession& session, const std::function<void()>& loopEnded) override;
};
