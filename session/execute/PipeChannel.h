#pragma once
// One end of the message pipe between the UI process and its execute-phase
// process. The pipe is named after the UI process; every message is one
// UTF-16 text without terminator, read whole whatever its length, and one
// installer message is one pipe message (PipeMessages.h).
//
// Each end checks its peer: the server's pipe is open to this user (and to
// SYSTEM and the administrators, for an elevated execute phase) and accepts
// only the process it started; the client talks only to the process it was
// told of.

#include "core/Handle.h"
#include "session/execute/GatheredWriter.h"
#include "session/execute/PipeMessages.h"

#include <optional>
#include <string>

class InstallerUiHandler;

class PipeChannel {
public:
    PipeChannel() = default;
    PipeChannel(const PipeChannel&) = delete;
    PipeChannel& operator=(const PipeChannel&) = delete;

    // Runs once: the server creates the pipe, the client connects to it. The
    // peer is the UI process's decimal id. False when this end has no pipe.
    bool Open(bool server, const std::wstring& peerProcessId);
    // The server's client: only that process is accepted (any, when its id is
    // 0), and its end stops every wait (none, without a handle). The handle
    // stays the caller's.
    void SetClient(HANDLE process, DWORD processId);
    // The client's installer message; 0 on a closed pipe. A message that asks
    // nothing of the user does not wait for the UI process, which may be a
    // few messages behind: it gets the answer the UI process last gave such
    // messages (IDOK, IDCANCEL once the user has cancelled). Every so many
    // messages, and once the UI process has not answered for a moment, one
    // waits: the execute phase stops soon after the UI process does (while a
    // modal dialog is up), and the answer it then gets is the UI process's
    // latest.
    int Forward(UINT messageWord, const std::wstring& text);
    // Tells the other end the conversation is over and waits for its end.
    void SendClose();
    // The server's conversation: every installer message goes to the handler,
    // its answer back to the client. True when it ended with "CLOSE".
    bool Serve(InstallerUiHandler& handler);
    void Close();

    bool isServer = false;
    bool isOpen = false;
    std::wstring peerProcessId;
    UniqueFileHandle handle;
    // The conversation ended without "CLOSE": the pipe broke, the client
    // ended, or the server has no pipe.
    bool failed = false;

private:
    bool OpenServer();
    bool OpenClient();
    bool AwaitClient();
    bool IsExpectedClient() const;
    bool ReadMessage(std::wstring& text);
    bool WriteMessage(const std::wstring& text);
    // Finishes one pipe operation; false with the operation's error set.
    bool Finish(BOOL started, OVERLAPPED& overlapped, DWORD& bytes);
    // The client: whether this message waits for its answer.
    bool AwaitsAnswer(UINT messageWord) const;
    // The client: the reply to the message that waits, taking the changed
    // answers that come before it; nothing when the pipe fails.
    std::optional<int> ReadReply();
    // The server: answers the message, or tells a changed answer.
    bool Answer(const PipeMessage& message, int answer);

    UniqueKernelHandle ioDone_;
    HANDLE clientProcess_ = nullptr;
    DWORD clientProcessId_ = 0;
    bool clientAccepted_ = false;
    // The answer of the messages that do not wait, as the server last told it.
    int postedAnswer_ = IDOK;
    int postedSinceReply_ = 0;
    DWORD lastReply_ = 0;
    // The client's messages that do not wait; it ends before the handle closes.
    GatheredWriter writer_{[this](const std::wstring& text) { return WriteMessage(text); }};
};
