#pragma once
// A run handed whole to the system's msiexec.exe.

#include <windows.h>

#include <span>
#include <string>
#include <vector>

// The quoted program path, a blank, and every token in the NAME="value" form
// msiexec.exe reads.
std::wstring MsiexecCommandLine(const std::wstring& msiexecPath, std::span<const std::wstring> tokens);

// A repair as msiexec.exe takes it: each "/r" option becomes "/f" with the
// same reinstall letters, or msiexec.exe's own default ones when it has none.
std::vector<std::wstring> RepairAsReinstall(std::span<const std::wstring> tokens);

// Starts the system folder's msiexec.exe with the tokens and waits for it
// without a time-out: its exit code, or the error of a failed start.
DWORD RunSystemMsiexec(std::span<const std::wstring> tokens);
