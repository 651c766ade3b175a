#pragma once
// The objects of one installation run, built in order, the session opened and
// run, and everything torn down in reverse.

class InstallSession;

// The run's exit code; kExternalUiUnavailable when the external UI cannot be
// installed, the session's last result when it does not open.
int StartInstallation(InstallSession& session);
