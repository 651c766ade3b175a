#pragma once
// A web site opened in the user's browser through an Internet shortcut file
// in the temporary folder.

#include <string>

// The shortcut file to the URL under a new name in the temporary folder;
// empty when it could not be written.
std::wstring WriteInternetShortcut(const std::wstring& url);
// Writes the shortcut and opens it through the shell; any failure is silent.
// The browser may read the file after this returns: the caller deletes the
// file it gives (empty when none was written) at the end of the run.
std::wstring OpenInternetShortcut(const std::wstring& url);
