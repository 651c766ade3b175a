#pragma once
// The version of the system's msi.dll as a small number: 310 for 3.1, 450 for 4.5.

#include <string_view>

// The digits among the first three characters of the version text, times ten.
int MsiVersionNumberFromText(std::wstring_view version);
// 0 when the version cannot be read.
int GetMsiVersionNumber();
