#pragma once
// The module that string tables and resources are read from: the executable at
// start, a language library while one is chosen.

#include <windows.h>

HMODULE GetResourceModule() noexcept;
// Returns the module that was in use before.
HMODULE SetResourceModule(HMODULE module) noexcept;
