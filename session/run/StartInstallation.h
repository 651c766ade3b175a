#pragma once
// The objects of one installation run, built in order, the session opened and
// run, and everything torn down in reverse.

class DialogUi;
class InstallSession;

// The run's exit code; kExternalUiUnavailable when the external UI cannot be
// installed, the session's last result when it does not open.
// Without dialogs the UI thread ends at once and no dialog is shown.
int StartInstallation(InstallSession& session, DialogUi* dialogs);
