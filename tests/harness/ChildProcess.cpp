/*
 * Starts a program for a test, gathers its debug output if asked, and ends it when the object
 * goes. Create launches the process suspended, puts it in a job and resumes it, either on the
 * caller's thread or on a debugger thread that goes on to run the event loop. That loop appends
 * texts to a list guarded by a mutex, and the test's thread reads copies of it. The destructor
 * ends the process first and the debugger thread second.
 */
#include "tests/harness/ChildProcess.h"

#include "tests/harness/Wait.h"

#include <algorithm>
#include <future>
#include <map>
#include <system_error>

namespace {

// Lets UniqueHandle free the block from GetEnvironmentStringsW with its own release function; null
// is what that call returns on failure.
struct EnvironmentStringsTraits {
    using Value = wchar_t*;
    static Value Invalid() noexcept { return nullptr; }
    static void Close(Value v) noexcept { ::FreeEnvironmentStringsW(v); }
};

// Windows keeps environment names without case and sorts the block that way.
struct NameLess {
    // Names that differ only in case are not less than each other either way, so the map takes
    // Path and PATH as one key.
    bool operator()(const std::wstring& a, const std::wstring& b) const noexcept
    {
        return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                      static_cast<int>(b.size()), TRUE) == CSTR_LESS_THAN;
    }
};

std::string Utf8(std::wstring_view text)
{
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size, nullptr,
                          nullptr);
    return result;
}

// Merges the extra variables over the test's own and lays them out as CreateProcessW expects. With
// A=1 inherited and a=2 given, the entry becomes A=2: insert_or_assign replaces the value but
// keeps the key's first spelling.
std::wstring EnvironmentBlock(const std::vector<std::pair<std::wstring, std::wstring>>& extra)
{
    std::map<std::wstring, std::wstring, NameLess> variables;
    UniqueHandle<EnvironmentStringsTraits> current(::GetEnvironmentStringsW());
    for (const wchar_t* entry = current.Get(); entry && *entry; entry += wcslen(entry) + 1) {
        const std::wstring_view text(entry);
        // Names of the per-drive folders ("=C:") begin with '='.
        const auto equals = text.find(L'=', 1);
        // The search starts at the second character, so "=C:=C:\dir" splits into "=C:" and
        // "C:\dir". An entry without a later '=' is left out.
        if (equals != std::wstring_view::npos)
            variables.emplace(std::wstring(text.substr(0, equals)), std::wstring(text.substr(equals + 1)));
    }
    for (const auto& [name, value] : extra)
        variables.insert_or_assign(name, value);

    std::wstring block;
    for (const auto& [name, value] : variables) {
        block += name + L'=' + value;
        block += L'\0';
    }
    // A second null after the last entry's own marks the end of the block.
    block += L'\0';
    return block;
}

// The length counts characters, so a Unicode text of 6 is read as 12 bytes. The result is cut to
// what was reported as read, and a read that delivers nothing gives an empty text.
std::wstring ReadDebugString(HANDLE process, const OUTPUT_DEBUG_STRING_INFO& info)
{
    const std::size_t units = info.nDebugStringLength;
    SIZE_T bytesRead = 0;
    std::wstring text;
    if (info.fUnicode) {
        text.resize(units);
        ::ReadProcessMemory(process, info.lpDebugStringData, text.data(), units * sizeof(wchar_t), &bytesRead);
        text.resize(bytesRead / sizeof(wchar_t));
    } else {
        std::string bytes(units, '\0');
        ::ReadProcessMemory(process, info.lpDebugStringData, bytes.data(), units, &bytesRead);
        bytes.resize(bytesRead);
        // The debuggee runs in the same prefix, with the same ANSI code page.
        const int size = ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
        text.resize(static_cast<std::size_t>(size));
        ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), size);
    }
    text.erase(std::find(text.begin(), text.end(), L'\0'), text.end());
    return text;
}

} // namespace

std::wstring ExecutableFolder()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(), "GetModuleFileNameW");
        // A truncated path returns the full buffer size, so only a smaller length proves that it
        // fitted; otherwise the buffer doubles, from 260 to 520 and so on.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return path.substr(0, path.find_last_of(L"\\/"));
}

ChildProcess::ChildProcess(const std::wstring& path, const LaunchOptions& options)
{
    std::wstring commandLine = L'"' + path + L'"';
    if (!options.arguments.empty())
        commandLine += L' ' + options.arguments;
    // An empty string here makes Create pass null, and the child inherits the test's environment
    // unchanged.
    std::wstring environment = options.environment.empty() ? std::wstring() : EnvironmentBlock(options.environment);

    if (!options.asDebugger) {
        Create(path, std::move(commandLine), environment, 0);
        return;
    }

    std::promise<void> started;
    std::future<void> result = started.get_future();
    // The lambda uses the constructor's locals by reference, which works because the constructor
    // blocks in result.get() until Create has finished. The debug loop after that touches members
    // only.
    debugger_ = std::thread([&]() noexcept {
        try {
            // Only this process is debugged, so the output of programs it starts is not collected.
            Create(path, commandLine, environment, DEBUG_ONLY_THIS_PROCESS);
            started.set_value();
        } catch (...) {
            started.set_exception(std::current_exception());
            return;
        }
        RunDebugLoop();
    });
    try {
        result.get();
    } catch (...) {
        // The destructor does not run for a constructor that throws, and destroying a joinable
        // std::thread would call std::terminate.
        debugger_.join();
        throw;
    }
}

ChildProcess::~ChildProcess()
{
    if (process_ && !HasExited()) {
        // Ending the job also ends the processes started inside it; without a job only the program
        // itself can be ended.
        if (!job_ || !::TerminateJobObject(job_.Get(), TerminatedExitCode))
            ::TerminateProcess(process_.Get(), TerminatedExitCode);
        ::WaitForSingleObject(process_.Get(), 10000);
    }
    // Set only after the wait above, because a debugged process needs the loop to continue its
    // events before it can finish exiting.
    stopDebugging_ = true;
    if (debugger_.joinable())
        debugger_.join();
}

// The command line is taken by value because CreateProcessW may write into the buffer it is given.
void ChildProcess::Create(const std::wstring& path, std::wstring commandLine, std::wstring& environment, DWORD flags)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!environment.empty())
        flags |= CREATE_UNICODE_ENVIRONMENT;
    // Suspended until it is in the job, so nothing it starts escapes it.
    if (!::CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, flags | CREATE_SUSPENDED,
                          environment.empty() ? nullptr : environment.data(), nullptr, &startup, &info))
        throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(),
                                "cannot start " + Utf8(commandLine));
    UniqueKernelHandle thread(info.hThread);
    process_.Reset(info.hProcess);
    id_ = info.dwProcessId;
    job_.Reset(::CreateJobObjectW(nullptr, nullptr));
    // If the process cannot join the job, the empty handle sends the destructor to
    // TerminateProcess instead.
    if (job_ && !::AssignProcessToJobObject(job_.Get(), process_.Get()))
        job_.Reset();
    ::ResumeThread(thread.Get());
}

bool ChildProcess::HasExited() const noexcept
{
    return ::WaitForSingleObject(process_.Get(), 0) == WAIT_OBJECT_0;
}

std::optional<DWORD> ChildProcess::WaitForExit(std::chrono::milliseconds timeout) const
{
    if (::WaitForSingleObject(process_.Get(), static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0)
        return std::nullopt;
    // The code is read only after the process has ended, so 259 (STILL_ACTIVE) here is a real exit
    // code.
    DWORD code = 0;
    if (!::GetExitCodeProcess(process_.Get(), &code))
        return std::nullopt;
    return code;
}

std::vector<std::wstring> ChildProcess::DebugOutput() const
{
    std::lock_guard lock(outputLock_);
    return output_;
}

bool ChildProcess::WaitForDebugOutput(std::wstring_view part, std::chrono::milliseconds timeout) const
{
    // Each poll searches a fresh copy. The part must lie within one text; it is not found across
    // two.
    return WaitUntil(
        [&] {
            const auto texts = DebugOutput();
            return std::any_of(texts.begin(), texts.end(),
                               [&](const std::wstring& text) { return text.find(part) != std::wstring::npos; });
        },
        timeout);
}

void ChildProcess::RunDebugLoop() noexcept
{
    try {
        for (;;) {
            DEBUG_EVENT event{};
            // The time-out only lets the destructor end a loop whose exit event never came.
            if (!::WaitForDebugEvent(&event, 100)) {
                if (stopDebugging_)
                    return;
                continue;
            }
            ::ContinueDebugEvent(event.dwProcessId, event.dwThreadId, HandleDebugEvent(event));
            if (event.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT)
                return;
        }
    } catch (...) {
        // Ending the debugger thread ends the debuggee; its test then fails on what is missing.
    }
}

// Runs while the debuggee is stopped, before ContinueDebugEvent, so the string's memory can still
// be read.
DWORD ChildProcess::HandleDebugEvent(const DEBUG_EVENT& event)
{
    switch (event.dwDebugEventCode) {
    case CREATE_PROCESS_DEBUG_EVENT: {
        // The debugger owns the file handle that comes with this event and with each DLL load, and
        // must close it.
        const UniqueKernelHandle image(event.u.CreateProcessInfo.hFile);
        return DBG_CONTINUE;
    }
    case LOAD_DLL_DEBUG_EVENT: {
        const UniqueKernelHandle dll(event.u.LoadDll.hFile);
        return DBG_CONTINUE;
    }
    case EXCEPTION_DEBUG_EVENT:
        // The loader's breakpoint is ours; every other exception belongs to the program's own handlers.
        if (!sawLoaderBreakpoint_ && event.u.Exception.ExceptionRecord.ExceptionCode == EXCEPTION_BREAKPOINT) {
            sawLoaderBreakpoint_ = true;
            return DBG_CONTINUE;
        }
        return DBG_EXCEPTION_NOT_HANDLED;
    case OUTPUT_DEBUG_STRING_EVENT: {
        // The text is read before the lock is taken, so readers wait only for the append.
        std::wstring text = ReadDebugString(process_.Get(), event.u.DebugString);
        std::lock_guard lock(outputLock_);
        output_.push_back(std::move(text));
        return DBG_CONTINUE;
    }
    default:
        return DBG_CONTINUE;
    }
}
