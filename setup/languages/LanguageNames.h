#pragma once
// Language ids as people read them.

#include <windows.h>

#include <string>

// The language's name in the system's UI language; empty for an unknown id.
std::wstring GetLanguageName(LANGID language);
// "<id>-<name>", one line of the language list.
std::wstring FormatLanguageLine(LANGID language);
