#pragma once
// Names that come from a package become files only when they name a file in the
// target folder itself: no folder part, drive, stream or device, nothing the
// system would drop from its end, and no longer than a file system keeps.

#include <string_view>

bool IsPlainFileName(std::wstring_view name);
// A path below the target folder: one or more plain names joined by single
// backslashes, so no root, drive, UNC form, "." or ".." part, and not empty.
bool IsPlainRelativePath(std::wstring_view path);
