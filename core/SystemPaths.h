#pragma once
// Paths the system names: the running executable and the fixed drives.

#include <string>
#include <vector>

// The path made absolute against the current folder; as it is when the
// system cannot.
std::wstring GetFullPath(const std::wstring& path);
// The running executable's full path, in normal form.
std::wstring GetModuleFilePath();
// The root (such as C:\) of every fixed drive, in the system's order.
std::vector<std::wstring> GetFixedDrives();
