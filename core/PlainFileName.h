#pragma once
// Names that come from a package become files only when they name a file in the
// target folder itself: no folder part, drive, stream or device.

#include <string_view>

bool IsPlainFileName(std::wstring_view name);
