#pragma once
// Folders named by a package, once their references are expanded, are used
// only when they are full paths built of plain names.

#include <string_view>

// A drive root (C:\) or a UNC share (\\server\share) followed by plain names
// only (no "." or "..", no ":" or "/", no wildcard, device name or control
// character). Doubled backslashes, as an expansion that ends with one leaves
// them, are allowed; a relative path is not.
bool IsFullFolderPath(std::wstring_view path);
