#pragma once
// The execute phase's side of the pipe writes the messages that wait for no
// answer on a thread of its own: the installation thread only keeps them, and
// the writer sends what has gathered a few milliseconds after the first one as
// one pipe message. Each write asks the system, which under Wine costs about
// as much as the installer's own work for a small file, so a burst of
// messages costs one write, and what the installation thread hands over is
// on its way at once, even when the installation then works for long without
// a message.
//
// Threads: `Post` and `Flush` on the installation thread, the writing on the
// writer's; every write is made under one lock, so the messages keep their order.

#include "core/Handle.h"

#include <windows.h>

#include <functional>
#include <mutex>
#include <string>

class GatheredWriter {
public:
    // `write` sends one pipe message; false when the pipe failed.
    explicit GatheredWriter(std::function<bool(const std::wstring&)> write);
    ~GatheredWriter();
    GatheredWriter(const GatheredWriter&) = delete;
    GatheredWriter& operator=(const GatheredWriter&) = delete;

    // Keeps the message for the writer; false when there is no writer, and
    // nothing was kept.
    bool Post(const std::wstring& message);
    // Writes what was kept and then the message, on the calling thread.
    bool Flush(const std::wstring& message);
    // Ends the writer once it has written what it took; what is still kept
    // stays for the next flush.
    void Stop();

private:
    static DWORD WINAPI RunWriter(void* writer);
    bool Start();
    void WriteGathered();

    std::function<bool(const std::wstring&)> write_;
    std::mutex keptLock_;
    std::wstring kept_;
    // The writer was woken for what is kept and has not taken it yet.
    bool woken_ = false;
    bool stopping_ = false;
    std::mutex writeLock_;
    UniqueKernelHandle wake_;
    UniqueKernelHandle thread_;
};
