#pragma once
// The names of a download worker's two events: one executable runs one
// download worker at a time.

#include <string>

// The executable's path with every "\" made "_", and the suffix; a suffix
// that would make the name reach 260 characters overwrites the path's last
// characters instead.
std::wstring DownloadEventName(std::wstring executablePath, const std::wstring& suffix);
