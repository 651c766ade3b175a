/*
 * Keeps one named mutex for the process and remembers whether that name was already taken.
 */
#include "setup/app/SingleInstance.h"

#include "core/Handle.h"

#include <windows.h>

namespace {

UniqueKernelHandle instanceMutex;
bool anotherInstance = false;

}  // namespace

void CreateSingleInstanceMutex(const std::wstring& name)
{
    instanceMutex.Reset(::CreateMutexW(nullptr, FALSE, name.c_str()));
    // Opening an existing mutex also yields a valid handle; only the last error differs.
    if (instanceMutex && ::GetLastError() == ERROR_ALREADY_EXISTS)
        anotherInstance = true;
}

bool AnotherInstanceRunning()
{
    return anotherInstance;
}

void CloseSingleInstanceMutex()
{
    instanceMutex.Reset();
}
