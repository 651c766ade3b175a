#pragma once
// The major version of the installed Internet Explorer.

#include <windows.h>

#include <string>

// False when the system has no Internet Explorer key or the key names no
// version this program knows.
bool GetIEVersion(DWORD& major);
// The same, read from an open Internet Explorer key: its "Version" text, or
// else the old "IVer" number.
bool ReadIEVersion(HKEY key, DWORD& major);
// The number before the first "."; true only for a text with at least two dots.
bool ParseIEMajorVersion(const std::wstring& text, DWORD& major);
