// Times a whole process as the user waits for it: from its start to its end,
// with --first-window to the moment its first visible top-level window is up
// (the process is then ended), or with --press-in TEXT BUTTON until the button
// pressed (posted, so that it waits for what the window does first) in a
// visible window with a control of that text has ended the process. Started
// from inside Wine, so that Wine's own start-up counts alike for every program
// compared. Prints the seconds, the process's exit code and its peak working
// set in bytes, as last seen while it ran (read every few milliseconds).

#include "bench/PeakWatch.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

struct WindowSearch {
    DWORD process;
    // Empty: any visible window will do.
    const wchar_t* controlText;
    bool found;
    HWND window;
};

BOOL CALLBACK FindControlText(HWND window, LPARAM search) noexcept
{
    auto& wanted = *reinterpret_cast<WindowSearch*>(search);
    wchar_t text[64] = L"";
    ::GetWindowTextW(window, text, 64);
    wanted.found = std::wcscmp(text, wanted.controlText) == 0;
    return !wanted.found;
}

BOOL CALLBACK FindControl(HWND window, LPARAM search) noexcept
{
    auto& wanted = *reinterpret_cast<WindowSearch*>(search);
    if (!FindControlText(window, search))
        wanted.window = window;
    return !wanted.found;
}

// Process 0 stands for any process.
BOOL CALLBACK FindVisibleWindow(HWND window, LPARAM search) noexcept
{
    auto& wanted = *reinterpret_cast<WindowSearch*>(search);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    if ((wanted.process && owner != wanted.process) || !::IsWindowVisible(window))
        return TRUE;
    if (*wanted.controlText)
        ::EnumChildWindows(window, FindControlText, search);
    else
        wanted.found = true;
    if (wanted.found)
        wanted.window = window;
    return !wanted.found;
}

// The top-level window; null when the process ended without one.
HWND WaitForWindow(const PROCESS_INFORMATION& process, const wchar_t* controlText, PeakWatch& watch)
{
    for (;;) {
        WindowSearch search{process.dwProcessId, controlText, false, nullptr};
        ::EnumWindows(FindVisibleWindow, reinterpret_cast<LPARAM>(&search));
        if (search.found)
            return search.window;
        if (watch.WaitAndRead(1))
            return nullptr;
    }
}

bool PressButton(HWND window, const wchar_t* text)
{
    WindowSearch search{0, text, false, nullptr};
    ::EnumChildWindows(window, FindControl, reinterpret_cast<LPARAM>(&search));
    return search.window && ::PostMessageW(search.window, BM_CLICK, 0, 0);
}

// The windows of a process ended before go a little after it, and its id
// comes again soon: the next process is not taken for it.
void WaitUntilNoWindowWith(const wchar_t* controlText)
{
    for (;;) {
        WindowSearch search{0, controlText, false, nullptr};
        ::EnumWindows(FindVisibleWindow, reinterpret_cast<LPARAM>(&search));
        if (!search.found)
            return;
        ::Sleep(1);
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
    const wchar_t* controlText = nullptr;
    const wchar_t* button = nullptr;
    if (argc > 1 && std::wcscmp(argv[1], L"--first-window") == 0) {
        controlText = L"";
        ++first;
    } else if (argc > 3 && std::wcscmp(argv[1], L"--press-in") == 0) {
        controlText = argv[2];
        button = argv[3];
        first += 3;
    }
    const bool firstWindow = controlText && !button;
    if (argc <= first) {
        std::fwprintf(stderr, L"usage: run_timed [--first-window | --press-in TEXT BUTTON] <program> [arguments]\n");
        return 2;
    }
    std::wstring commandLine = Quoted(argv[first]);
    for (int i = first + 1; i < argc; ++i)
        commandLine += L" " + std::wstring(argv[i]);

    if (button)
        WaitUntilNoWindowWith(controlText);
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
    if (controlText) {
        HWND shown = WaitForWindow(process, controlText, watch);
        ::QueryPerformanceCounter(&end);
        if (!shown || (button && !PressButton(shown, button))) {
            std::fwprintf(stderr, L"run_timed: %ls ended without the window\n", argv[first]);
            return 1;
        }
        if (firstWindow)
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
