#pragma once
// A web site opened in the user's browser through an Internet shortcut file
// in the temporary folder.

#include <string>

// The shortcut file to the URL under a new name in the temporary folder;
// empty when it could not be written.
std::wstring WriteInternetShortcut(const std::wstring& url);
// Writes the shortcut and opens it through the shell; any failure is silent.
// The file stays, for the browser may read it after this returns.
void OpenInternetShortcut(const std::wstring& url);
