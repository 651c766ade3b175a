#pragma once
// The installer's progress text: each field as its number, a colon, a blank,
// the value and a blank ("1: 2 2: 100 3: 0 4: 0 ").

#include <array>
#include <string>

using ProgressFields = std::array<int, 4>;

// False when a field number is outside 1 to 4, or a colon lacks a number on
// either side. Fields the text does not name stay as they are.
bool ParseProgressFields(const std::wstring& text, ProgressFields& fields);
