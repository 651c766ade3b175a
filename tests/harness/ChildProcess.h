#pragma once
// A program of the build started as a child process of a test. The object owns
// the process: one still running when it is destroyed is terminated with every
// process it started, so a failing test never leaves a process behind.

#include "core/Handle.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

// The folder of the running test executable; the product and the probes are built beside it.
std::wstring ExecutableFolder();

struct LaunchOptions {
    // Appended to the quoted program path as it is.
    std::wstring arguments = {};
    // Added to the test's own environment; a name already there (compared without case) gets the new value.
    std::vector<std::pair<std::wstring, std::wstring>> environment = {};
    // Starts the program under a debugger of the harness to collect its OutputDebugString texts.
    bool asDebugger = false;
};

class ChildProcess {
public:
    // The exit code of a process the destructor had to terminate.
    static constexpr DWORD TerminatedExitCode = 0xDEAD0001;

    // Throws std::system_error when the program cannot be started.
    explicit ChildProcess(const std::wstring& path, const LaunchOptions& options = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    DWORD Id() const noexcept { return id_; }
    HANDLE Handle() const noexcept { return process_.Get(); }
    bool HasExited() const noexcept;
    // The full 32-bit exit code, or nothing while the process still runs at the time-out.
    std::optional<DWORD> WaitForExit(std::chrono::milliseconds timeout) const;

    // The texts collected so far, oldest first; always empty without asDebugger.
    std::vector<std::wstring> DebugOutput() const;
    // True once a collected text contains the given part.
    bool WaitForDebugOutput(std::wstring_view part, std::chrono::milliseconds timeout) const;

private:
    void Create(const std::wstring& path, std::wstring commandLine, std::wstring& environment, DWORD flags);
    void RunDebugLoop() noexcept;
    // The continue status for the event.
    DWORD HandleDebugEvent(const DEBUG_EVENT& event);

    // Holds the process and what it starts, so a hung program is ended with
    // the programs it waits for; those of a program that ended go on.
    UniqueKernelHandle job_;
    UniqueKernelHandle process_;
    DWORD id_ = 0;

    // Debug events go to the thread that created the process, so in debugger
    // mode this thread creates it and then runs the event loop.
    std::thread debugger_;
    std::atomic<bool> stopDebugging_{false};
    bool sawLoaderBreakpoint_ = false;
    mutable std::mutex outputLock_;
    std::vector<std::wstring> output_;
};
