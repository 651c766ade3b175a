#pragma once
// Whether a prerequisite's file in the download folder is the one its INI
// section describes.

#include <cstdint>
#include <string>
#include <string_view>

// The file's whole size; 0 when there is no such file.
std::uint64_t FileSize64(const std::wstring& path);

// The file exists and, when they are given, has the size and the MD5 digest;
// a size of 0 and an empty digest are not checked.
bool DownloadedFileMatches(const std::wstring& path, int exactSize, std::wstring_view md5);
