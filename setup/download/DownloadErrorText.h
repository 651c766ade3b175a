#pragma once
// What a download's failure code says to the user.

#include <windows.h>

#include <string>

// An HTTP error status by its number, the download's own codes by their
// texts, any other code by the system's (or WinINet's) message.
std::wstring DownloadErrorText(DWORD code);
