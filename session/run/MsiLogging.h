#pragma once
// Windows Installer logging as the /l option asks for it.

#include <windows.h>

struct InstallOptions;

struct MsiLogSettings {
    DWORD mode = 0;
    DWORD attributes = 0;
};

// The installer's log modes and attributes for the letters of /l: "*" stands
// for every mode letter but v and x, "+" appends and "!" flushes each line.
// The execute phase always appends: the UI process started the log.
MsiLogSettings MsiLogSettingsFor(const InstallOptions& options);
