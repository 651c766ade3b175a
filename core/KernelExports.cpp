/*
 * Searches the kernel32 already loaded in the process, taking no reference to free.
 */
#include "core/KernelExports.h"

FARPROC FindKernelFunction(const char* name) noexcept
{
    return ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), name);
}
