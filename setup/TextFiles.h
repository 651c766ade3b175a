#pragma once
// Files read as text, and file sizes.

#include <windows.h>

#include <string>
#include <string_view>

// The whole file in the system's ANSI code page, every character kept; empty
// when the file cannot be opened.
std::wstring ReadTextFile(const std::wstring& file);
// Appends narrow text converted from the system's ANSI code page.
void AppendNarrowText(std::wstring& text, std::string_view narrow);
// The low 32 bits of the size. The file is opened without sharing, so a file
// another process holds open gives 0, as a missing one does.
DWORD GetFileSizeByName(const std::wstring& path);
