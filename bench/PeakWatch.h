#pragma once
// The peak working set of a process as last seen while it ran. Wine forgets
// the working set of a process once it has ended, so it is read while the
// process runs, every few milliseconds.

#include <windows.h>

#include <psapi.h>

class PeakWatch {
public:
    explicit PeakWatch(HANDLE process) : process_(process) {}

    void Read()
    {
        PROCESS_MEMORY_COUNTERS memory{};
        memory.cb = sizeof memory;
        if (::GetProcessMemoryInfo(process_, &memory, sizeof memory) && memory.PeakWorkingSetSize > peak)
            peak = memory.PeakWorkingSetSize;
    }

    // True once the process has ended.
    bool WaitAndRead(DWORD milliseconds)
    {
        Read();
        return ::WaitForSingleObject(process_, milliseconds) == WAIT_OBJECT_0;
    }

    SIZE_T peak = 0;

private:
    HANDLE process_;
};
