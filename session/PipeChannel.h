#pragma once
// One end of the message pipe between the UI process and its execute-phase
// process. The pipe is named after the UI process; every message is one
// UTF-16 text without terminator.

#include "core/Handle.h"

#include <string>

class PipeChannel {
public:
    PipeChannel() = default;
    PipeChannel(const PipeChannel&) = delete;
    PipeChannel& operator=(const PipeChannel&) = delete;

    // Runs once: the server creates the pipe, the client connects to it.
    bool Open(bool server, const std::wstring& peerProcessId);
    // Writes the text and reads one reply; "" on a closed pipe.
    std::wstring Request(const std::wstring& text);
    // Tells the other end the conversation is over and waits for its end.
    void SendClose();
    // True when the text read is "CLOSE".
    bool Receive(std::wstring& text);
    std::wstring Read();
    void Write(const std::wstring& text);

    bool isServer = false;
    bool isOpen = false;
    std::wstring peerProcessId;
    UniqueFileHandle handle;
};
