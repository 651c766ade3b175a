#pragma once
// kernel32 functions that Windows 2000 SP4 lacks are looked up by name while
// the program runs, never imported: the loader refuses an executable whose
// import is missing before any of its code runs.

#include <windows.h>

// The one place the program asks kernel32 for a function; null when the
// system has none of that name. A test program links its own in place of this
// one to play a system that lacks them all.
FARPROC FindKernelFunction(const char* name) noexcept;

template <class Function>
Function FindKernelExport(const char* name) noexcept
{
    return reinterpret_cast<Function>(reinterpret_cast<void*>(FindKernelFunction(name)));
}
