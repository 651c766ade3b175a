#include "session/PipeChannel.h"

// The pipe's conversation is being built: until then a channel never opens.
bool PipeChannel::Open(bool server, const std::wstring& peer)
{
    isServer = server;
    isOpen = true;
    peerProcessId = peer;
    return false;
}

std::wstring PipeChannel::Request(const std::wstring&)
{
    return {};
}

void PipeChannel::SendClose() {}

bool PipeChannel::Receive(std::wstring& text)
{
    text.clear();
    return false;
}

std::wstring PipeChannel::Read()
{
    return {};
}

void PipeChannel::Write(const std::wstring&) {}
