#pragma once
// Registry values named by path texts such as HKLM\Software\Vendor\Value.

#include <windows.h>

#include <string>

// The root named before the first backslash: HKLM, HKCU, HKCR or HKCC, case
// included; any other name is the users root. Null without a backslash.
HKEY ParseRegistryRoot(const std::wstring& path);

// The value named by root, key path and value name; the key is the text
// between the first and the last backslash. Empty when the key or the value
// is missing or is not text or a number.
std::wstring ReadRegistryPathValue(const std::wstring& path);

// A text value as stored, up to its first NUL, or a 32-bit number in decimal.
// False for every other type and for a missing value.
bool QueryRegistryValueText(HKEY key, const std::wstring& name, std::wstring& text);
