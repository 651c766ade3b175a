#pragma once
// Free functions on UTF-16 text shared by the whole program. None keeps state
// and none throws of its own; only exhausted memory can.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

std::wstring IntToString(int value);
int StringToInt(std::wstring_view text);
int StringToLong(std::wstring_view text);

// Byte-for-unit conversions without any code page.
std::wstring ToWide(std::string_view text);
std::string ToNarrow(std::wstring_view text);

// Only A-Z and a-z change; every other character stays as it is.
std::wstring ToLower(std::wstring_view text);
std::wstring ToUpper(std::wstring_view text);

bool IsAllUpperCase(std::wstring_view text);
bool IsNumber(std::wstring_view text);
bool StartsWith(std::wstring_view text, std::wstring_view prefix);
int CompareNoCase(std::wstring_view a, std::wstring_view b);

void TrimTrailingSpaces(std::wstring& text);
std::wstring TrimRight(std::wstring_view text);
std::wstring TrimLeft(std::wstring_view text);
std::wstring Trim(std::wstring_view text);
std::wstring ReplaceAll(std::wstring_view text, std::wstring_view search, std::wstring_view replacement);

std::vector<std::wstring> SplitString(std::wstring_view text, std::wstring_view separator);
std::vector<std::wstring> SplitToArray(std::wstring_view text, std::wstring_view separator);
void SplitMultiString(const wchar_t* buffer, std::size_t length, std::vector<std::wstring>& items);
std::wstring JoinStrings(std::wstring_view separator, const std::vector<std::wstring>& items);
