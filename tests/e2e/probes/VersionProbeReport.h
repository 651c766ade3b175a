#pragma once
// The exit code of version_probe.exe: the release code in the low byte, then
// one bit for each version test and taskbar check that holds.

#include <windows.h>

namespace version_probe {

constexpr DWORD kReleaseCodeMask = 0xFF;
constexpr DWORD kIsWindows2000 = 1u << 8;
constexpr DWORD kIsWindows2000SP4OrLater = 1u << 9;
constexpr DWORD kIsWindowsXPExactly = 1u << 10;
constexpr DWORD kIsWindowsXPOrLater = 1u << 11;
constexpr DWORD kIsVistaOrLater = 1u << 12;
constexpr DWORD kIsWindows7OrLater = 1u << 13;
constexpr DWORD kTaskbarListCreated = 1u << 14;
constexpr DWORD kTaskbarCallsSucceed = 1u << 15;

}  // namespace version_probe
