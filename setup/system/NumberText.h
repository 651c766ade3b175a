#pragma once
// Numbers read from and written as the bootstrapper's texts.

#include <string>
#include <string_view>

// Blanks skipped, an optional "-" (which may be followed by one "+") or "+",
// then decimal digits up to the first other character; 0 without digits.
// Larger numbers wrap around as 32-bit values do.
int ParseDecimal(std::wstring_view text);
// Only "0" to "9"; an empty text counts.
bool IsAllDigits(std::wstring_view text);
// A byte count in KB with two decimals, or in MB above 1 MB, truncated.
std::wstring FormatByteSize(int bytes);
