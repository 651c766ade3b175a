#pragma once
// The visual-styles library, loaded from the system folder the first time a
// function of it is wanted and kept until the process ends, so that functions
// taken from it stay valid.

#include "core/SystemLibrary.h"

HMODULE ThemeLibrary();

// Null when the library or the function is missing. Callers keep the answer in
// a static, so that each function is looked up once per process.
template <class Function>
Function ThemeFunction(const char* name)
{
    return FindExport<Function>(ThemeLibrary(), name);
}

// The explorer look of lists and trees; nothing without the library.
void SetExplorerTheme(HWND window);
