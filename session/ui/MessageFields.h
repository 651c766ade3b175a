#pragma once
// The installer's common-data text: label-value pairs such as "1: 0 2: 1033"
// or "Message type: 2, Argument: 1". A label is a field number from 1 to 3,
// or "Message type" (field 1) or "Argument" (field 2) in any case; another
// word stands for the field of the last numeric label.

#include <array>
#include <string>

using MessageFields = std::array<int, 3>;

// False when a field number is out of range, a word label has no numeric
// label before it, field 1 is 1 (caption texts are not used), or the text
// holds no pair at all. Fields the text does not name stay as they are.
bool ParseMessageFields(const std::wstring& text, MessageFields& fields);
