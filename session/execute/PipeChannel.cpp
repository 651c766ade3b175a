#include "session/execute/PipeChannel.h"

#include "core/MessageWait.h"
#include "core/SystemLibrary.h"
#include "core/Text.h"
#include "core/WindowsVersion.h"
#include "session/execute/InstallerUiHandler.h"
#include "session/execute/PipeSecurity.h"

#include <cstring>
#include <vector>

namespace {

constexpr wchar_t kPipeNamePrefix[] = L"\\\\.\\pipe\\ToServer";
constexpr DWORD kBufferBytes = 1024;
// Room for the messages the client may send ahead of the server.
constexpr DWORD kPipeQuotaBytes = 65536;
constexpr DWORD kDefaultTimeoutMs = 5000;
// A client that has ended has closed its end: what it wrote is read at once.
constexpr DWORD kEndedClientGraceMs = 1000;
// Another client may hold the one instance for the moment the server needs to
// refuse it.
constexpr int kBusyAttempts = 5;
// The client waits for an answer at least every so many messages, and once it
// has had none for this long, so that it is never far ahead of the server.
constexpr int kMostPostedAhead = 64;
constexpr DWORD kLongestSilenceMs = 50;

// The id becomes part of a path: only decimal digits may.
bool IsProcessIdText(const std::wstring& text)
{
    // Ten digits are enough for the largest process id, 4294967295.
    if (text.empty() || text.size() > 10)
        return false;
    for (wchar_t c : text)
        if (c < L'0' || c > L'9')
            return false;
    return true;
}

using PipePeerQuery = BOOL(WINAPI*)(HANDLE, PULONG);

// Missing before Windows Vista.
PipePeerQuery FindPipePeerQuery(const char* name)
{
    static const UniqueModule kernel32 = LoadSystemLibrary(L"kernel32.dll");
    return FindExport<PipePeerQuery>(kernel32.Get(), name);
}

}  // namespace

bool PipeChannel::Open(bool server, const std::wstring& peer)
{
    // A second call ignores its arguments and reports whether the pipe still exists; a failed
    // first attempt is not repeated.
    if (isOpen)
        return static_cast<bool>(handle);
    isOpen = true;
    isServer = server;
    peerProcessId = peer;
    if (!IsProcessIdText(peer))
        return false;
    return server ? OpenServer() : OpenClient();
}

bool PipeChannel::OpenServer()
{
    UniqueLocalMemory security = MakePipeSecurity();
    ioDone_.Reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!security || !ioDone_)
        return false;
    SECURITY_ATTRIBUTES attributes{sizeof attributes, security.Get(), FALSE};
    DWORD mode = PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT;
    if (IsVistaOrLater())
        mode |= PIPE_REJECT_REMOTE_CLIENTS;
    // The first instance, or none: nobody else may own the name before us. One
    // instance: nobody may add a second one beside ours.
    const std::wstring name = kPipeNamePrefix + peerProcessId;
    handle.Reset(::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE | FILE_FLAG_OVERLAPPED,
                                    mode, 1, kPipeQuotaBytes, kPipeQuotaBytes, kDefaultTimeoutMs, &attributes));
    return static_cast<bool>(handle);
}

bool PipeChannel::OpenClient()
{
    const std::wstring name = kPipeNamePrefix + peerProcessId;
    for (int attempt = 0; attempt < kBusyAttempts; ++attempt) {
        // The server may learn who we are, but never act as us.
        handle.Reset(::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                   SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr));
        // A successful wait only means that an instance was free a moment ago; another client can
        // take it first, so the open is tried again. With five attempts of up to 5000 ms each, the
        // waits add up to 25 seconds at most. Any error other than a busy pipe ends the loop at
        // once.
        if (handle || ::GetLastError() != ERROR_PIPE_BUSY || !::WaitNamedPipeW(name.c_str(), kDefaultTimeoutMs))
            break;
    }
    if (!handle)
        return false;
    ULONG serverId = 0;
    const PipePeerQuery query = FindPipePeerQuery("GetNamedPipeServerProcessId");
    // Where the system lacks the query, the server is accepted unchecked.
    const bool expected =
        !query || (query(handle.Get(), &serverId) && serverId == static_cast<ULONG>(StringToLong(peerProcessId)));
    // A client handle starts in byte mode. ReadMessage needs message mode to see where one message
    // ends and the next begins.
    DWORD mode = PIPE_READMODE_MESSAGE;
    if (!expected || !::SetNamedPipeHandleState(handle.Get(), &mode, nullptr, nullptr))
        handle.Reset();
    return static_cast<bool>(handle);
}

void PipeChannel::SetClient(HANDLE process, DWORD processId)
{
    clientProcess_ = process;
    clientProcessId_ = processId;
}

bool PipeChannel::IsExpectedClient() const
{
    if (clientProcessId_ == 0)
        return true;
    const PipePeerQuery query = FindPipePeerQuery("GetNamedPipeClientProcessId");
    ULONG clientId = 0;
    return !query || (query(handle.Get(), &clientId) && clientId == clientProcessId_);
}

// `started` is the direct result of the pipe call, and the last error must still be that call's
// when this runs.
bool PipeChannel::Finish(BOOL started, OVERLAPPED& overlapped, DWORD& bytes)
{
    if (!started) {
        const DWORD error = ::GetLastError();
        // ERROR_MORE_DATA means that the read is complete but the message is longer than the
        // buffer. GetOverlappedResult below reports it again, with the byte count, for ReadMessage
        // to act on.
        if (error != ERROR_IO_PENDING && error != ERROR_MORE_DATA)
            return false;
        if (error == ERROR_IO_PENDING) {
            const DWORD woken = clientProcess_ ? WaitServingSentMessages({ioDone_.Get(), clientProcess_}, INFINITE)
                                               : WaitServingSentMessages({ioDone_.Get()}, INFINITE);
            // If the client's end woke the wait, the operation gets another 1000 ms to complete
            // with data already sent, and is cancelled after that.
            if (woken != WAIT_OBJECT_0 && WaitServingSentMessages({ioDone_.Get()}, kEndedClientGraceMs) != WAIT_OBJECT_0)
                ::CancelIo(handle.Get());
        }
    }
    // Waits even after a cancel: the system may use the OVERLAPPED and the buffer until the
    // operation has really ended, and both belong to the callers' frames.
    return ::GetOverlappedResult(handle.Get(), &overlapped, &bytes, TRUE);
}

bool PipeChannel::AwaitClient()
{
    // A refused client is disconnected, which frees the single instance, and the loop waits for
    // the next one.
    while (!clientAccepted_) {
        OVERLAPPED overlapped{};
        overlapped.hEvent = ioDone_.Get();
        ::ResetEvent(ioDone_.Get());
        DWORD ignored = 0;
        const BOOL started = ::ConnectNamedPipe(handle.Get(), &overlapped);
        // ERROR_PIPE_CONNECTED means the client connected before this call; nothing is pending
        // then, so there is nothing to wait for.
        if (started || ::GetLastError() != ERROR_PIPE_CONNECTED) {
            if (!Finish(started, overlapped, ignored))
                return false;
        }
        if (IsExpectedClient())
            clientAccepted_ = true;
        else
            ::DisconnectNamedPipe(handle.Get());
    }
    return true;
}

bool PipeChannel::ReadMessage(std::wstring& text)
{
    text.clear();
    if (!handle || (isServer && !AwaitClient()))
        return false;
    std::vector<char> bytes;
    for (;;) {
        const std::size_t had = bytes.size();
        // The buffer grows by one block per read. A message of 2500 bytes takes three reads, of
        // 1024, 1024 and 452 bytes; the first two end with ERROR_MORE_DATA.
        bytes.resize(had + kBufferBytes);
        DWORD read = 0;
        BOOL done;
        if (isServer) {
            OVERLAPPED overlapped{};
            overlapped.hEvent = ioDone_.Get();
            ::ResetEvent(ioDone_.Get());
            done = Finish(::ReadFile(handle.Get(), bytes.data() + had, kBufferBytes, nullptr, &overlapped), overlapped,
                          read);
        } else {
            done = ::ReadFile(handle.Get(), bytes.data() + had, kBufferBytes, &read, nullptr);
        }
        const DWORD error = done ? ERROR_SUCCESS : ::GetLastError();
        // Cut back to what arrived, so that the next block follows directly behind it.
        bytes.resize(had + read);
        if (done)
            break;
        // The rest of a longer message follows in the next read.
        if (error != ERROR_MORE_DATA)
            return false;
    }
    // Whole characters only: an odd last byte is dropped.
    text.resize(bytes.size() / sizeof(wchar_t));
    std::memcpy(text.data(), bytes.data(), text.size() * sizeof(wchar_t));
    return true;
}

bool PipeChannel::WriteMessage(const std::wstring& text)
{
    if (!handle || (isServer && !AwaitClient()))
        return false;
    const DWORD size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    DWORD written = 0;
    BOOL done;
    if (isServer) {
        OVERLAPPED overlapped{};
        overlapped.hEvent = ioDone_.Get();
        ::ResetEvent(ioDone_.Get());
        done = Finish(::WriteFile(handle.Get(), text.data(), size, nullptr, &overlapped), overlapped, written);
    } else {
        done = ::WriteFile(handle.Get(), text.data(), size, &written, nullptr);
    }
    return done && written == size;
}

bool PipeChannel::AwaitsAnswer(UINT messageWord) const
{
    return !AsksNothingOfTheUser(messageWord) || postedSinceReply_ >= kMostPostedAhead ||
           ::GetTickCount() - lastReply_ >= kLongestSilenceMs;
}

int PipeChannel::Forward(UINT messageWord, const std::wstring& text)
{
    if (!handle)
        return 0;
    const bool awaits = AwaitsAnswer(messageWord);
    const std::wstring message = EncodePipeMessage({messageWord, awaits, text});
    if (!awaits) {
        if (!writer_.Post(message) && !WriteMessage(message))
            return 0;
        ++postedSinceReply_;
        return postedAnswer_;
    }
    if (!writer_.Flush(message))
        return 0;
    const std::optional<int> reply = ReadReply();
    if (reply && AsksNothingOfTheUser(messageWord))
        postedAnswer_ = *reply;
    return reply.value_or(0);
}

std::optional<int> PipeChannel::ReadReply()
{
    std::wstring reply;
    while (ReadMessage(reply)) {
        if (std::optional<int> changed = DecodeChangedAnswer(reply)) {
            postedAnswer_ = *changed;
            continue;
        }
        postedSinceReply_ = 0;
        lastReply_ = ::GetTickCount();
        return StringToLong(reply);
    }
    return std::nullopt;
}

void PipeChannel::SendClose()
{
    writer_.Stop();
    if (!handle || !writer_.Flush(kPipeClose))
        return;
    // What the server still tells ends when it closes its end.
    std::wstring rest;
    while (ReadMessage(rest)) {
    }
}

bool PipeChannel::Answer(const PipeMessage& message, int answer)
{
    if (message.awaitsAnswer) {
        // A reply that a message asking nothing waited for tells the client
        // what such messages answer now.
        if (AsksNothingOfTheUser(message.word))
            postedAnswer_ = answer;
        return WriteMessage(std::to_wstring(answer));
    }
    if (answer == postedAnswer_)
        return true;
    postedAnswer_ = answer;
    return WriteMessage(EncodeChangedAnswer(answer));
}

bool PipeChannel::Serve(InstallerUiHandler& handler)
{
    failed = !handle;
    std::wstring batch;
    bool closed = false;
    while (!failed && !closed) {
        if (!ReadMessage(batch)) {
            failed = true;
            break;
        }
        for (const std::wstring& text : SplitPipeBatch(batch)) {
            if (text == kPipeClose) {
                closed = true;
                break;
            }
            // Only this program's execute phase talks here: anything else ends it.
            const std::optional<PipeMessage> message = DecodePipeMessage(text);
            failed = !message || !Answer(*message, handler.OnMessage(message->word, message->text));
            if (failed)
                break;
        }
    }
    Close();
    handler.ExecutePhaseEnded();
    return !failed;
}

void PipeChannel::Close()
{
    writer_.Stop();
    handle.Reset();
}
