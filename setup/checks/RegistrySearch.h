#pragma once
// Registry keys and values looked for by path texts such as
// HKLM\Software\Vendor\Value, in the default view or, when asked, in the
// 64-bit view. A path whose root, key or value cannot be opened finds nothing.

#include <string>
#include <vector>

// The subkey names of the key, in enumeration order.
void ReadSubkeyNames(const std::wstring& keyPath, bool registry64, std::vector<std::wstring>& found);
// The value's data read as text up to its first NUL, whatever its type.
void ReadValueData(const std::wstring& valuePath, bool registry64, std::vector<std::wstring>& found);
bool RegistryKeyExists(const std::wstring& keyPath, bool registry64);
// An empty name after the last backslash is the key's default value.
bool RegistryValueExists(const std::wstring& valuePath, bool registry64);
// A text value as stored or a 32-bit number in decimal; false for other types.
bool ReadValueText(const std::wstring& valuePath, bool registry64, std::wstring& text);
