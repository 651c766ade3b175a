#pragma once
// The references package authors write into INI values and command lines:
// bracketed folder names such as "[SystemFolder]", environment variables
// between "%" signs and registry values between "!" signs.

#include <string>
#include <string_view>

// Each reference expanded in place. A folder name outside the table, an
// undefined variable and an unclosed reference stay as written; a registry
// value that is not there becomes an empty text.
std::wstring ResolveSetupPath(std::wstring_view text);

struct SetupPathExpansion {
    std::wstring text;
    // False when a reference stayed as written: an unclosed one, an undefined
    // variable, or a folder name of the table that could not be found. A
    // bracketed name outside the table is plain text and leaves it true.
    bool complete = true;
};
SetupPathExpansion ExpandSetupPath(std::wstring_view text);

// True when the name (without its brackets) was replaced by its folder, which
// ends with a backslash. Names are compared exactly, case included.
bool ResolveFolderName(std::wstring& name);
