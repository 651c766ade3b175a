#pragma once
// The temporary folder and unique names in it.

#include <string>

// Normal form -------------------------------------------------------------

// The temporary folder, or empty when the system cannot say.
std::wstring GetTempDirectory();
// Creates a new empty file with a name the system picks from the prefix and
// returns its path; empty when no file could be created.
std::wstring CreateTempFileName(const std::wstring& prefix);

// Folders with a trailing backslash ---------------------------------------

std::wstring GetTempPathWithBackslash();
// A name the system picks from the prefix; the file it creates on the way is
// deleted at once, so only the name is reserved.
bool GetUniqueTempFileName(const std::wstring& prefix, std::wstring& name);
// The same with the prefix "log"; empty on failure.
std::wstring GetUniqueLogFileName();
