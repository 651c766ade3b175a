#pragma once

#include <windows.h>

#include <string>

// The language of the first installed product among the blank-separated
// "<language id>:<product code>" items; 0 when none is installed.
LANGID FindInstalledLanguage(const std::wstring& productCodes);
