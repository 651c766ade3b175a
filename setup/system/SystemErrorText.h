#pragma once

#include <windows.h>

#include <string>

// The system's text of an error code, with its own line breaks; the internet
// library's texts for its codes (12001 to 12156). The code in decimal when
// there is no text.
std::wstring FormatSystemError(DWORD code);
