#pragma once
// The advertise mode: no package is opened in this process. The UI process
// runs the execute phase in a second process, which advertises the product.

#include "session/run/InstallSession.h"

class AdvertiseSession : public InstallSession {
public:
    using InstallSession::InstallSession;

    int Run() override;
    // Only the signer check; the package stays held until the session ends,
    // so the execute phase advertises the package it checked.
    bool Open() override;
    std::wstring GetActionName() const override { return L"ADVERTISE"; }
    // The execute phase still learns that it is one, and for whom.
    void BuildPropertyList() override { AddExecuteProperties(); }
    // No session to ask: ALLUSERS from the command line, else from the
    // package's own `Property` table.
    bool ExecutePhaseNeedsElevation() override;
};
