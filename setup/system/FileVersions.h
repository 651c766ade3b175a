#pragma once
// The version resource of a file: its fixed version numbers and its product name.

#include <windows.h>

#include <string>

// Loads version.dll now. A first query made while WOW64 redirection is
// switched off would look for it in the 64-bit system folder.
void LoadVersionFunctions();

// 0 or a Win32 error. The numbers are the most and least significant halves
// of the file version; both 0 when the resource holds no fixed information.
DWORD GetFileVersionNumbers(const std::wstring& file, DWORD& mostSignificant, DWORD& leastSignificant);

// In: a file's path. Out: the "ProductName" of its version resource, in the
// resource's first translation. False, with the path left as it is, when the
// file has no such name.
bool GetFileProductName(std::wstring& text);
