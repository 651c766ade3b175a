#pragma once
// Whether a prerequisite's file in the download folder is the one its INI
// section describes.

#include <string>
#include <string_view>

// The file exists and, when they are given, has the size (low 32 bits) and
// the MD5 digest; a size of 0 and an empty digest are not checked.
bool DownloadedFileMatches(const std::wstring& path, int exactSize, std::wstring_view md5);
