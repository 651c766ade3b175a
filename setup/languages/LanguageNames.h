#pragma once
// Language ids as people read them.

#include <windows.h>

#include <string>

// The language's name in the language itself ("Deutsch", "日本語"), which a
// chooser reads whatever its own language; empty for an unknown id.
std::wstring GetLanguageName(LANGID language);
// "<id>-<name>", one line of the language list.
std::wstring FormatLanguageLine(LANGID language);
