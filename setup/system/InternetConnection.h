#pragma once
// Whether this machine reaches the internet, asked of WinINet.

#include <string>

// A connection to the address's host and port can be made, through the
// system's proxy configuration.
bool CanConnectTo(const std::wstring& url);
