#pragma once
// What the pipe tests share: a handler that records the messages it is given,
// the stand-in for the execute-phase process, and a starter that starts the
// stand-in in the run's place.

#include "core/CommandLine.h"
#include "core/Handle.h"
#include "core/PathText.h"
#include "core/SystemPaths.h"
#include "core/TempFiles.h"
#include "core/Text.h"
#include "session/execute/ExecutePhaseStarter.h"
#include "session/execute/InstallerUiHandler.h"
#include "tests/NarrowText.h"
#include "tests/harness/Wait.h"
#include "tests/unit/MsiFixture.h"

#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

struct Message {
    UINT word;
    std::wstring text;
    bool operator==(const Message&) const = default;
};

// GoogleTest finds this by its name and argument type and uses it in failure output. The message
// word is printed in hex, and the text is cut to 60 characters.
inline void PrintTo(const Message& message, std::ostream* out)
{
    *out << std::hex << message.word << std::dec << " \"" << Narrow(message.text.substr(0, 60)) << '"';
}

// Answers "answer N" with N, any other text with its length.
class RecordingHandler final : public InstallerUiHandler {
public:
    static int AnswerFor(const std::wstring& text)
    {
        // The 7 skips "answer " with its space, so "answer 6" gives 6, while "hello" gives its
        // length, 5.
        return StartsWith(text, L"answer ") ? StringToLong(text.substr(7)) : static_cast<int>(text.size());
    }

    int OnMessage(UINT messageWord, const std::wstring& text) override
    {
        messages.push_back({messageWord, text});
        return AnswerFor(text);
    }
    void SetOptions(InstallOptions&) override {}
    int ActionStart(UINT, const std::wstring&, UINT) override { return 0; }
    int ActionData(UINT, const std::wstring&, UINT) override { return 0; }
    int CommonData(UINT, const std::wstring&, UINT) override { return 0; }
    int Initialize(UINT, const std::wstring&, UINT) override { return 0; }
    int Terminate(UINT, const std::wstring&, UINT) override { return 0; }
    int ShowDialog(UINT, const std::wstring&, UINT) override { return 0; }
    void ExecutePhaseEnded() override { ++ended; }

    std::vector<Message> messages;
    int ended = 0;
};

struct ClientProcess {
    ClientProcess() = default;
    ClientProcess(ClientProcess&&) = default;
    ~ClientProcess()
    {
        // Waits first, because the process may still be writing its record, and an open file may
        // refuse deletion. The wait is bounded, so a process that hangs does not hang the test
        // run. The handle is empty when the start failed.
        if (process)
            ::WaitForSingleObject(process.Get(), kStateTimeoutMs);
        if (!record.empty())
            ::DeleteFileW(record.c_str());
    }

    UniqueKernelHandle process;
    // A process started suspended does not run until the test resumes this thread.
    UniqueKernelHandle thread;
    DWORD processId = 0;
    // What the process was given and answered, one line each.
    std::wstring record;
};

inline std::wstring ClientProgramPath()
{
    return GetParentFolder(GetModuleFilePath()) + L"\\execute_phase_client_fixture.exe";
}

// The stand-in's own arguments in front of the execute phase's.
inline std::wstring ClientParameters(const std::wstring& record, const std::wstring& script,
                                     const std::wstring& parameters)
{
    // Only the record and the script go through JoinArguments. The parameters are appended as they
    // are, so they must already be command-line text.
    return JoinArguments(std::vector<std::wstring>{record, script}) + L' ' + parameters;
}

inline std::wstring NewRecordPath()
{
    std::wstring record;
    GetUniqueTempFileName(L"epc", record);
    return record;
}

inline ClientProcess StartClientProcess(const std::wstring& script, const std::wstring& parameters, bool suspended)
{
    ClientProcess client;
    client.record = NewRecordPath();
    const std::wstring program = ClientProgramPath();
    // CreateProcessW may write into its command-line buffer, so this string must not be const. The
    // program's path comes first because a program expects itself as its first argument.
    std::wstring commandLine = JoinArguments(std::vector<std::wstring>{program}) + L' ' +
                               ClientParameters(client.record, script, parameters);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    // When the start fails the handles stay empty and processId stays 0, but record is still set,
    // so the destructor still removes the file.
    if (::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                         suspended ? CREATE_SUSPENDED : 0, nullptr, nullptr, &startup, &started)) {
        client.process.Reset(started.hProcess);
        client.thread.Reset(started.hThread);
        client.processId = started.dwProcessId;
    }
    return client;
}

inline std::vector<std::wstring> ReadLines(const std::wstring& path)
{
    return SplitToArray(ToWide(ReadWholeFile(path)), L"\n");
}

// Starts the stand-in for the execute phase in place of this executable, or
// refuses the start.
class StandInStarter final : public ExecutePhaseStarter {
public:
    StandInStarter(std::wstring script, bool refuse) : script_(std::move(script)), refuse_(refuse) {}

    StartedProcess Start(const std::wstring& executable, const std::wstring& parameters, bool elevated) override
    {
        starts.push_back({executable, parameters, elevated});
        if (refuse_)
            return {};
        record = NewRecordPath();
        StartedProcess started =
            SystemExecutePhaseStarter().Start(ClientProgramPath(), ClientParameters(record, script_, parameters), elevated);
        HANDLE copy = nullptr;
        if (started.process)
            ::DuplicateHandle(::GetCurrentProcess(), started.process.Get(), ::GetCurrentProcess(), &copy, 0, FALSE,
                              DUPLICATE_SAME_ACCESS);
        process.Reset(copy);
        return started;
    }

    struct Call {
        std::wstring executable;
        std::wstring parameters;
        bool elevated;
    };
    std::vector<Call> starts;
    std::wstring record;
    // The last process started, which the run owns as well.
    UniqueKernelHandle process;

private:
    std::wstring script_;
    bool refuse_;
};
