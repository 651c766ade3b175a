#pragma once
// The execute-phase process's side of the pipe: each installer message goes to
// the UI process, whose handler's answer goes back to Windows Installer.

#include "session/execute/PipeChannel.h"

#include <windows.h>
#include <msi.h>

#include <string>

struct InstallOptions;

// Forwards only in the execute-phase process (the options carry
// CLIENTPROCESSID) and only types other than INITIALIZE and TERMINATE; then
// `forwarded` is true and the UI process's answer is returned. The install
// handle formats record messages.
int ForwardMessageToClient(PipeChannel& pipe, const InstallOptions* options, MSIHANDLE install, bool& forwarded,
                           UINT messageWord, const std::wstring& text, MSIHANDLE record);
