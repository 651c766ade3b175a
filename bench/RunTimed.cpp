// Times a whole process as the user waits for it: from its start to its end,
// or with --first-window to the moment its first visible top-level window is
// up (the process is then ended). Started from inside Wine, so that Wine's own
// start-up counts alike for every program compared. Prints the seconds, the
// process's exit code and its peak working set in bytes, as last seen while it
// ran (read every few milliseconds).

#include "bench/PeakWatch.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

struct WindowSearch {
    DWORD process;
    bool found;
};

BOOL CALLBACK FindVisibleWindow(HWND window, LPARAM search) noexcept
{
    auto& wanted = *reinterpret_cast<WindowSearch*>(search);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    if (owner != wanted.process || !::IsWindowVisible(window))
        return TRUE;
    wanted.found = true;
    return FALSE;
}

bool WaitForFirstWindow(const PROCESS_INFORMATION& process, PeakWatch& watch)
{
    for (;;) {
        WindowSearch search{process.dwProcessId, false};
        ::EnumWindows(FindVisibleWindow, reinterpret_cast<LPARAM>(&search));
        if (search.found)
            return true;
        if (watch.WaitAndRead(1))
            return false;
    }
}

std::wstring Quoted(const wchar_t* argument)
{
    return L"\"" + std::wstring(argument) + L"\"";
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    int first = 1;
    const bool firstWindow = argc > 1 && std::wcscmp(argv[1], L"--first-window") == 0;
    if (firstWindow)
        ++first;
    if (argc <= first) {
        std::fwprintf(stderr, L"usage: run_timed [--first-window] <program> [arguments]\n");
        return 2;
    }
    std::wstring commandLine = Quoted(argv[first]);
    for (int i = first + 1; i < argc; ++i)
        commandLine += L" " + std::wstring(argv[i]);

    LARGE_INTEGER frequency, start, end;
    ::QueryPerformanceFrequency(&frequency);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ::QueryPerformanceCounter(&start);
    if (!::CreateProcessW(argv[first], commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &process)) {
        std::fwprintf(stderr, L"run_timed: %ls does not start: %lu\n", argv[first], ::GetLastError());
        return 1;
    }
    PeakWatch watch(process.hProcess);
    if (firstWindow) {
        const bool shown = WaitForFirstWindow(process, watch);
        ::QueryPerformanceCounter(&end);
        if (!shown) {
            std::fwprintf(stderr, L"run_timed: %ls ended without a window\n", argv[first]);
            return 1;
        }
        ::TerminateProcess(process.hProcess, 0);
    }
    while (!watch.WaitAndRead(5)) {
    }
    if (!firstWindow)
        ::QueryPerformanceCounter(&end);
    DWORD code = 0;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    std::printf("%.6f %lu %llu\n", static_cast<double>(end.QuadPart - start.QuadPart) / frequency.QuadPart, code,
                static_cast<unsigned long long>(watch.peak));
    return 0;
}
