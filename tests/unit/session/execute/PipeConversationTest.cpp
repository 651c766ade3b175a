#include "core/Handle.h"
#include "core/Text.h"
#include "session/execute/InstallerUiHandler.h"
#include "session/execute/MessageForwarding.h"
#include "session/execute/PipeChannel.h"
#include "session/options/InstallOptions.h"
#include "tests/NarrowText.h"
#include "tests/harness/Wait.h"
#include "tests/unit/PipeTestSupport.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

const std::wstring kOwnId = std::to_wstring(::GetCurrentProcessId());

// The server end on a thread of its own, serving until the conversation ends.
class ServerThread {
public:
    // The pipe is open and its expected client set before the thread starts, so a client can
    // connect as soon as the constructor returns. After a failed open no thread runs, and Join
    // returns at once.
    explicit ServerThread(InstallerUiHandler& handler, HANDLE clientProcess = nullptr, DWORD clientId = 0)
    {
        opened = server.Open(true, kOwnId);
        server.SetClient(clientProcess, clientId);
        if (opened)
            thread_ = std::thread([this, &handler] { closed = server.Serve(handler); });
    }
    ~ServerThread() { Join(); }

    // The serving thread writes closed and the handler's messages without a lock, so a test must
    // join before it reads them. The joinable check lets the destructor call this again after a
    // test has done so.
    void Join()
    {
        if (thread_.joinable())
            thread_.join();
    }

    PipeChannel server;
    bool opened = false;
    bool closed = false;

private:
    std::thread thread_;
};

// The options of an execute phase for the UI process of that id.
struct ExecutePhaseOptions {
    explicit ExecutePhaseOptions(const std::wstring& uiProcess) { options.SetProperty(L"CLIENTPROCESSID", uiProcess); }

    // Members are built in the order they are declared, and options is built from tokens, so
    // tokens must stay first.
    std::vector<std::wstring> tokens;
    InstallOptions options{tokens};
};

TEST(PipeConversation, MessagesGoToTheHandlerAndItsAnswersComeBackUntilClose)
{
    const std::wstring longText = std::wstring(3000, L'x') + L"\x00E9\x4E2D end";
    struct Case {
        const char* what;
        std::vector<Message> messages;
    } cases[] = {
        {"close at once", {}},
        {"one message", {{0x03000000, L"user text"}}},
        {"flag bits and a negative answer", {{0x01000034, L"answer -1"}, {0x0B000000, L"1 2 3"}}},
        {"a long message", {{0x0B000000, longText}}},
        {"the first message that asks nothing", {{0x0A000000, L"answer 7"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingHandler handler;
        ServerThread uiProcess(handler, nullptr, ::GetCurrentProcessId());
        ASSERT_TRUE(uiProcess.opened);
        const ExecutePhaseOptions executePhase(kOwnId);
        const InstallOptions& options = executePhase.options;
        PipeChannel client;
        std::vector<int> answers;
        for (const Message& message : c.messages) {
            bool forwarded = false;
            answers.push_back(ForwardMessageToClient(client, &options, 0, forwarded, message.word, message.text, 0));
            EXPECT_TRUE(forwarded);
        }
        client.Open(false, kOwnId);
        client.SendClose();
        uiProcess.Join();
        EXPECT_TRUE(uiProcess.closed);
        EXPECT_FALSE(uiProcess.server.failed);
        EXPECT_EQ(handler.messages, c.messages);
        EXPECT_EQ(handler.ended, 1);
        std::vector<int> expected;
        for (const Message& message : c.messages)
            expected.push_back(RecordingHandler::AnswerFor(message.text));
        EXPECT_EQ(answers, expected);
    }
}

// Progress, action texts and information go on without waiting for the UI
// process; what the handler answers them reaches them once it changes, and
// from then on, while a message that asks something gets its own answer.
TEST(PipeConversation, MessagesThatAskNothingGoOnAndHearTheirAnswerOnceItChanges)
{
    RecordingHandler handler;
    ServerThread uiProcess(handler, nullptr, ::GetCurrentProcessId());
    ASSERT_TRUE(uiProcess.opened);
    PipeChannel client;
    ASSERT_TRUE(client.Open(false, kOwnId));
    std::vector<Message> sent;
    auto forward = [&](UINT word, const std::wstring& text) {
        sent.push_back({word, text});
        return client.Forward(word, text);
    };
    constexpr UINT kAskingNothing[] = {0x04000000, 0x08000000, 0x09000000, 0x0A000000};
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(forward(kAskingNothing[i % 4], L"answer 1"), IDOK) << i;
    // Within the messages the client may be ahead, the new answer arrives
    // and stays.
    int heardAt = -1;
    for (int i = 0; i < 100; ++i) {
        const int answer = forward(kAskingNothing[i % 4], L"answer 2");
        if (heardAt < 0 && answer == IDCANCEL)
            heardAt = i;
        if (heardAt >= 0) {
            EXPECT_EQ(answer, IDCANCEL) << i;
        }
    }
    EXPECT_GE(heardAt, 0);
    EXPECT_LE(heardAt, 66);
    EXPECT_EQ(forward(0x01000000, L"answer 4"), IDRETRY);
    EXPECT_EQ(forward(0x0A000000, L"answer 2"), IDCANCEL);
    client.SendClose();
    uiProcess.Join();
    EXPECT_TRUE(uiProcess.closed);
    EXPECT_EQ(handler.messages, sent);
}

TEST(PipeConversation, OnlyTheExecutePhaseForwardsAndNeverItsStartOrEnd)
{
    const ExecutePhaseOptions executePhase(kOwnId);
    const std::vector<std::wstring> tokens;
    const InstallOptions uiProcess(tokens);
    // The first two cases have no CLIENTPROCESSID to forward to. The last two have one and are
    // held back by their message type alone.
    struct Case {
        const char* what;
        const InstallOptions* options;
        UINT word;
    } cases[] = {
        {"no options", nullptr, 0x04000000},
        {"the UI process", &uiProcess, 0x04000000},
        {"INITIALIZE", &executePhase.options, 0x0C000000},
        {"TERMINATE", &executePhase.options, 0x0D000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PipeChannel client;
        // Starts as true so that the test passes only if the function clears it itself.
        bool forwarded = true;
        EXPECT_EQ(ForwardMessageToClient(client, c.options, 0, forwarded, c.word, L"text", 0), 0);
        EXPECT_FALSE(forwarded);
        EXPECT_FALSE(client.isOpen);
    }
}

TEST(PipeConversation, RecordsGoFormattedAndFilesInUseAsTheirFields)
{
    UniqueMsiHandle record(::MsiCreateRecord(3));
    ::MsiRecordSetStringW(record.Get(), 0, L"Files [1] and [2]");
    ::MsiRecordSetStringW(record.Get(), 1, L"a.txt");
    ::MsiRecordSetStringW(record.Get(), 2, L"Editor");
    ::MsiRecordSetStringW(record.Get(), 3, L"b.txt");
    // Field 0 is the template. Formatting fills in [1] and [2] and loses field 3, which the
    // template does not name. The two files-in-use types send field 0 unformatted and then each
    // field behind a {&^&}, so b.txt arrives as well.
    struct Case {
        UINT word;
        std::wstring sent;
    } cases[] = {
        {0x01000000, L"Files a.txt and Editor"},
        {0x05000000, L"Files [1] and [2]{&^&}a.txt{&^&}Editor{&^&}b.txt"},
        {0x19000000, L"Files [1] and [2]{&^&}a.txt{&^&}Editor{&^&}b.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        RecordingHandler handler;
        ServerThread uiProcess(handler);
        ASSERT_TRUE(uiProcess.opened);
        const ExecutePhaseOptions executePhase(kOwnId);
        const InstallOptions& options = executePhase.options;
        PipeChannel client;
        bool forwarded = false;
        // The text argument is empty, so whatever reaches the handler was made from the record.
        ForwardMessageToClient(client, &options, 0, forwarded, c.word, L"", record.Get());
        client.SendClose();
        uiProcess.Join();
        EXPECT_EQ(handler.messages, (std::vector<Message>{{c.word, c.sent}}));
    }
}

TEST(PipeConversation, AClientThatEndsBeforeClosingEndsTheConversationAsFailed)
{
    struct Case {
        const char* script;
        std::vector<Message> handled;
    } cases[] = {
        {"x0", {}},
        {"m04000000:first,x3", {{0x04000000, L"first"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        ClientProcess client = StartClientProcess(ToWide(c.script), L"CLIENTPROCESSID=" + kOwnId, true);
        ASSERT_TRUE(client.process);
        RecordingHandler handler;
        ServerThread uiProcess(handler, client.process.Get(), client.processId);
        ASSERT_TRUE(uiProcess.opened);
        ::ResumeThread(client.thread.Get());
        uiProcess.Join();
        EXPECT_FALSE(uiProcess.closed);
        EXPECT_TRUE(uiProcess.server.failed);
        EXPECT_EQ(handler.messages, c.handled);
    }
}

TEST(PipeChannelPeers, TheServerAcceptsOnlyTheProcessItStarted)
{
    ClientProcess started = StartClientProcess(L"m04000000:from the execute phase,c", L"CLIENTPROCESSID=" + kOwnId, true);
    ASSERT_TRUE(started.process);
    RecordingHandler handler;
    ServerThread uiProcess(handler, started.process.Get(), started.processId);
    ASSERT_TRUE(uiProcess.opened);

    const ExecutePhaseOptions executePhase(kOwnId);
    const InstallOptions& options = executePhase.options;
    // The test process plays the stranger. It tries the pipe while the expected client is still
    // suspended, so it is sure to come first; its message must not reach the handler, and the
    // server must go on to serve the started process.
    PipeChannel foreign;
    bool forwarded = false;
    EXPECT_EQ(ForwardMessageToClient(foreign, &options, 0, forwarded, 0x03000000, L"answer 5", 0), 0);
    // The message counts as forwarded although it was refused, with 0 as its answer.
    EXPECT_TRUE(forwarded);

    ::ResumeThread(started.thread.Get());
    uiProcess.Join();
    EXPECT_TRUE(uiProcess.closed);
    EXPECT_EQ(handler.messages, (std::vector<Message>{{0x04000000, L"from the execute phase"}}));
    ::WaitForSingleObject(started.process.Get(), kStateTimeoutMs);
    // Read after the wait for the process to end, since the server can see the close before the
    // client has written its last line. The answer 22 matches the 22 characters of the text.
    EXPECT_EQ(ReadLines(started.record), (std::vector<std::wstring>{L"arg CLIENTPROCESSID=" + kOwnId, L"answer 22"}));
}

TEST(PipeChannelPeers, TheClientTalksOnlyToTheProcessItWasToldOf)
{
    // A pipe that this process serves under another process's name.
    const std::wstring otherId = std::to_wstring(::GetCurrentProcessId() + 4);
    PipeChannel squatter;
    ASSERT_TRUE(squatter.Open(true, otherId));
    struct Case {
        std::wstring uiProcess;
    } cases[] = {{otherId}, {L"..\\" + kOwnId}, {L""}, {kOwnId + L"x"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.uiProcess));
        PipeChannel client;
        EXPECT_FALSE(client.Open(false, c.uiProcess));
        EXPECT_FALSE(client.handle);
        EXPECT_EQ(client.Forward(0x04000000, L"answer 5"), 0);
    }
}

// Gives the pipe's access list as SDDL text. On failure it returns a text in parentheses, which
// cannot match the expected start and which the test prints.
std::wstring PipeSecurityText(HANDLE pipe)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetSecurityInfo(pipe, SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr, nullptr,
                          &descriptor) != ERROR_SUCCESS)
        return L"(unreadable)";
    UniqueLocalMemory owner(descriptor);
    LPWSTR text = nullptr;
    if (!::ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION,
                                                                &text, nullptr))
        return L"(unconvertible)";
    UniqueLocalMemory textOwner(text);
    // The returned string is built from text before textOwner frees the buffer.
    return text;
}

TEST(PipeChannelPeers, ThePipeIsThisUsersAndNobodyElseCanOwnItsName)
{
    PipeChannel server;
    ASSERT_TRUE(server.Open(true, kOwnId));
    const std::wstring security = PipeSecurityText(server.handle.Get());
    // D:P is an access list that inherits nothing, and its first entry allows. Of exactly three
    // entries, one is for the system (SY) and one for the administrators (BA), which leaves one
    // for the user; none may be for everyone (WD).
    EXPECT_TRUE(security.starts_with(L"D:P(A;;")) << Narrow(security);
    EXPECT_EQ(std::count(security.begin(), security.end(), L'('), 3) << Narrow(security);
    EXPECT_NE(security.find(L";;;SY)"), std::wstring::npos) << Narrow(security);
    EXPECT_NE(security.find(L";;;BA)"), std::wstring::npos) << Narrow(security);
    EXPECT_EQ(security.find(L";;;WD)"), std::wstring::npos) << Narrow(security);

    PipeChannel second;
    EXPECT_FALSE(second.Open(true, kOwnId)) << "a second server on the same name";
    // Gives the name up, so that the plain pipe below can take it.
    server.Close();

    // Somebody who made the name first. Wine lets a first-instance pipe join a
    // name that has room for more instances, so here there is none.
    const std::wstring name = L"\\\\.\\pipe\\ToServer" + kOwnId;
    UniqueFileHandle first(::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE,
                                              1, 1024, 1024, 5000, nullptr));
    ASSERT_TRUE(first);
    PipeChannel late;
    EXPECT_FALSE(late.Open(true, kOwnId));
}

}  // namespace
