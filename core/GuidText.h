#pragma once

#include <string>

// True when the system reads the text as a class id (a braced GUID).
bool IsGuidString(const std::wstring& text) noexcept;
