#pragma once
// The static runtime (threads, timed waits) imports kernel32 functions that
// Windows 2000 SP4 or XP lacks. RuntimeImports.cpp, linked as an object into
// the executable, defines their import pointers itself: each starts at a
// resolver that looks the function up on first use (FindKernelExport) and
// falls back where it is missing, so the import table never names them.

#include <windows.h>

// The 64-bit tick count from the 32-bit one and the last count given out: a
// count far below the last one has wrapped, one far above it was read before
// the wrap by a thread that came late.
ULONGLONG ExtendTickCount(ULONGLONG last, DWORD now) noexcept;
