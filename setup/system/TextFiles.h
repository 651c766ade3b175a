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
// The text in the code page (CP_ACP, CP_THREAD_ACP); what it cannot hold
// becomes the code page's default character.
std::string ToCodePageText(std::wstring_view text, UINT codePage);
// A new file of the bytes, made anew when it exists and shared with no one
// while it is written; false unless every byte was written.
bool WriteNewFile(const std::wstring& path, std::string_view bytes);
// The low 32 bits of the size. The file is opened without sharing, so a file
// another process holds open gives 0, as a missing one does.
DWORD GetFileSizeByName(const std::wstring& path);
