#pragma once
// Versions of libraries, by their DllGetVersion export or else their version resource.

#include <windows.h>

#include <string>

// A bare name is a system library and is loaded from the system folder; a
// path is loaded as it is. With the export: its major and minor numbers.
// Without: the major number of the file version and a minor of 0.
bool GetDllVersion(const std::wstring& name, DWORD& major, DWORD& minor);

// Both asked once per process.
bool IsShellVersion5OrLater();
bool IsComctl32Version580OrLater();
