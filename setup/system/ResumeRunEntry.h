#pragma once
// The value under the current user's Run key that starts the setup again at
// the next logon, named after the setup program's path.

#include <string>

// Writes the program path in quotes, so that a path with blanks starts this
// program and no other, then the arguments after one blank. A value of that
// name that already holds at most 200 bytes stays as it is.
bool SetResumeRunEntry(const std::wstring& exePath, const std::wstring& arguments);
// True only when the value existed and is gone.
bool RemoveResumeRunEntry(const std::wstring& exePath);
