#pragma once
// Wide texts in gtest's failure messages, byte for byte: the tests' texts are ASCII.

#include <string>
#include <string_view>

inline std::string Narrow(std::wstring_view text)
{
    return std::string(text.begin(), text.end());
}
