#pragma once
// A 32-bit process on 64-bit Windows: whether this is one, and the switch
// that lets it see the real system folder in place of the 32-bit one.

#include <windows.h>

// Looks up the WOW64 functions of kernel32 once per process; later calls do
// nothing. Systems before them simply have none.
void LoadWow64Functions();
// True only when the system reports this process as a WOW64 process.
bool IsWow64();

// Redirection switched off by this thread, for the guarded calls only.
struct Wow64RedirectionState {
    Wow64RedirectionState() = default;
    ~Wow64RedirectionState();
    Wow64RedirectionState(const Wow64RedirectionState&) = delete;
    Wow64RedirectionState& operator=(const Wow64RedirectionState&) = delete;

    PVOID savedValue = nullptr;
    bool active = false;
};

// Switches the file-system redirection of this thread off, when the system
// has the switch.
void DisableWow64Redirection(Wow64RedirectionState& state);
// Switches it back on; a second call does nothing.
void RevertWow64Redirection(Wow64RedirectionState& state);

// 0 Windows 9x, 1 32-bit Windows NT, 2 a 32-bit process on 64-bit Windows.
int GetPlatformKind();
