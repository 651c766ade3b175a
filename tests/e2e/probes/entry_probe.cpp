// The program entry with test paths in place of the bootstrapper and the
// installation run. The path reports itself by its exit code (11 bootstrapper,
// 22 installation) unless the variable ENTRY_PROBE_FAULT names a failure to
// raise inside it, or a timed wait whose wrong length ends it with 33.

#include "core/CallbackGuard.h"
#include "core/Threads.h"
#include "setup/app/ProgramEntry.h"

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>

namespace {

constexpr int kBootstrapperRan = 11;
constexpr int kInstallationRan = 22;
constexpr int kWaitWentWrong = 33;

// Volatile, so the compiler has to perform the stores and cannot drop the faulting read or the
// recursion that feeds them.
volatile int sink;
// The pointer itself is volatile: it has to be loaded at run time, and the compiler cannot assume
// it is null and remove the read.
int* volatile nullPointer = nullptr;
volatile bool keepRecursing = true;

__attribute__((noinline)) void ReadThroughNullPointer()
{
    sink = *nullPointer;
}

// The addition after the recursive call keeps it from becoming a tail call, which would turn the
// recursion into a loop. With at least 256 bytes in each frame, 1 MiB of stack lasts for fewer
// than 4096 levels.
__attribute__((noinline)) int RecurseWithoutEnd(int depth)
{
    volatile char frame[256];
    frame[0] = static_cast<char>(depth);
    return keepRecursing ? RecurseWithoutEnd(depth + 1) + frame[0] : 0;
}

DWORD WINAPI FaultingThread(void*)
{
    ReadThroughNullPointer();
    return 0;
}

// Being noexcept, it would end in std::terminate if an exception got past GuardCallback.
LRESULT CALLBACK GuardedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    return GuardCallback(window, LRESULT{0}, [&]() -> LRESULT {
        if (message == WM_APP)
            throw std::runtime_error("window procedure failed");
        return ::DefWindowProcW(window, message, wParam, lParam);
    });
}

// Neither guarded nor noexcept, so the exception passes into the system code that called the
// procedure.
LRESULT CALLBACK UnguardedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_APP)
        throw std::runtime_error("escaped a window procedure");
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// The window belongs to the calling thread, so SendMessageW runs the procedure directly on this
// stack and the throw happens inside that call. The messages sent during creation are not WM_APP
// and go to DefWindowProcW.
void SendToWindow(WNDPROC procedure)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"EntryProbeWindow";
    ::RegisterClassW(&windowClass);
    HWND window = ::CreateWindowW(L"EntryProbeWindow", L"probe", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                  windowClass.hInstance, nullptr);
    ::SendMessageW(window, WM_APP, 0, 0);
    ::DestroyWindow(window);
}

// A wait for what never comes ends at its time-out, neither at once nor never.
bool TimedWaitEndsOnTime()
{
    using namespace std::chrono_literals;
    std::mutex lock;
    std::condition_variable never;
    std::unique_lock<std::mutex> held(lock);
    const DWORD before = ::GetTickCount();
    // The predicate stays false, so a spurious wake-up goes back to waiting, and the call returns
    // false once the 300 ms are over.
    const bool came = never.wait_for(held, 300ms, [] { return false; });
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to 0x00000030
    // gives 0x130, or 304 ms.
    const DWORD waited = ::GetTickCount() - before;
    // The lower bound is 50 ms under the requested time because the tick count advances in coarse
    // steps.
    return !came && waited >= 250 && waited < 60000;
}

std::wstring RequestedFault()
{
    wchar_t value[64] = L"";
    ::GetEnvironmentVariableW(L"ENTRY_PROBE_FAULT", value, 64);
    return value;
}

// A fault name that matches no branch, the empty one included, gives ranCode, and so does a timed
// wait of the right length.
int RunPath(int ranCode)
{
    std::wstring fault = RequestedFault();
    if (fault == L"null-read") {
        ReadThroughNullPointer();
    } else if (fault == L"thread-null-read") {
        // The fault is raised on a second thread. Waiting for that thread keeps this one from
        // returning ranCode before the fault has happened.
        UniqueKernelHandle thread = StartThread(FaultingThread, nullptr);
        ::WaitForSingleObject(thread.Get(), INFINITE);
    } else if (fault == L"stack-overflow") {
        sink = RecurseWithoutEnd(0);
    } else if (fault == L"std-exception") {
        throw std::length_error("the path failed");
    } else if (fault == L"guarded-window-procedure") {
        SendToWindow(GuardedWindowProc);
    } else if (fault == L"unguarded-window-procedure") {
        SendToWindow(UnguardedWindowProc);
    } else if (fault == L"timed-wait" && !TimedWaitEndsOnTime()) {
        return kWaitWentWrong;
    }
    return ranCode;
}

class ProbePaths final : public EntryPaths {
public:
    int RunInstallation(MsiexecRunner&) override { return RunPath(kInstallationRan); }
    int RunBootstrapper(MsiexecRunner&, const wchar_t*) override { return RunPath(kBootstrapperRan); }
};

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int)
{
    // Which of the two paths runs is left to RunProgramEntry; the paths differ only in the code
    // they pass to RunPath.
    ProbePaths paths;
    return RunProgramEntry(commandLine, paths);
}
