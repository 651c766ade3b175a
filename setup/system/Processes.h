#pragma once
// Programs started and waited for.

#include <windows.h>

#include <string>

// Starts the program with the parent's environment and current folder, and
// waits for it when an exit code is wanted. With the switch set, WOW64
// redirection is off for the start, so a 64-bit system program is found
// where the command names it. False when the program cannot be started.
bool RunProcessAndWait(const std::wstring& application, const std::wstring& commandLine, DWORD* exitCode,
                       DWORD creationFlags = 0, bool switchOffRedirection = false);

// Opens the file through the shell, and waits for what it started when an
// exit code is wanted; the exit code stays as it was when the shell hands
// back no process. False, without a word from the shell, when it cannot
// open the file.
bool ShellExecuteAndWait(const std::wstring& file, const std::wstring& parameters, DWORD* exitCode);
