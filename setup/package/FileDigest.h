#pragma once
// MD5 digests of files: downloaded prerequisites are checked whole, the
// package without its trailer.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The hexadecimal digest of the file without its last bytesToSkip bytes; none
// when the file cannot be opened. The size is taken modulo 2^32, and a file
// shorter than bytesToSkip is digested whole.
std::optional<std::string> ComputeFileMd5(const std::wstring& path, std::uint32_t bytesToSkip);

// True when the file's digest equals the first 32 characters of expected, its
// letters A to F taken as lower case.
bool FileMd5Matches(const std::wstring& path, std::wstring_view expected, std::uint32_t bytesToSkip);
