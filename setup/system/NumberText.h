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
// How a size reads: the decimal separator and the names of the units.
struct ByteUnits {
    std::wstring decimalSeparator = L".";
    std::wstring kilobytes = L"KB";
    std::wstring megabytes = L"MB";
};
// The user's: the separator of the user's locale, the units of the UI language.
ByteUnits UserByteUnits();

// A byte count in KB with two decimals, or in MB above 1 MB, truncated.
std::wstring FormatByteSize(int bytes, const ByteUnits& units);
// In the user's units.
std::wstring FormatByteSize(int bytes);
