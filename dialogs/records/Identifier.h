#pragma once
// Names of text styles and images: a letter or "_", then letters, digits, "_"
// and "."; ASCII only.

#include <string_view>

bool IsValidIdentifier(std::wstring_view text);
