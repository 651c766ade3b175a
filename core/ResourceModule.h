#pragma once
// The module that string tables and resources are read from: the executable at
// start, a language library while one is chosen; and the language they are
// read in, so that a built-in language chosen for the run shows on every
// thread whatever the thread's own language.

#include <windows.h>

HMODULE GetResourceModule() noexcept;
// Returns the module that was in use before.
HMODULE SetResourceModule(HMODULE module) noexcept;

// 0 leaves the pick to the resource loader: the user's language when the
// module has it.
LANGID GetResourceLanguage() noexcept;
void SetResourceLanguage(LANGID language) noexcept;

// The resource in the resource language, else the one the loader picks (the
// language-neutral pictures, the texts that exist in English only).
HRSRC FindResourceInLanguage(HMODULE module, const wchar_t* type, const wchar_t* name) noexcept;
