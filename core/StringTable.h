#pragma once
// One text of a module's string table, read in the resource language.

#include <windows.h>

#include <string>

// Empty when the module's table lacks the id.
std::wstring ReadStringTableEntry(HMODULE module, unsigned id);
