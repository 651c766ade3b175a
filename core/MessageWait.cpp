/*
 * Both public waits run one loop that sleeps until a handle, a message or the timeout ends the
 * wait, serves the messages and sleeps again.
 */
#include "core/MessageWait.h"

#include <vector>

namespace {

DWORD WaitServing(std::initializer_list<HANDLE> handles, DWORD timeoutMs, bool posted)
{
    const std::vector<HANDLE> waited(handles);
    const DWORD count = static_cast<DWORD>(waited.size());
    const DWORD start = ::GetTickCount();
    for (;;) {
        DWORD remaining = timeoutMs;
        if (timeoutMs != INFINITE) {
            // Recomputed each round, so messages do not stretch the timeout. Unsigned subtraction
            // survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
            const DWORD elapsed = ::GetTickCount() - start;
            remaining = elapsed >= timeoutMs ? 0 : timeoutMs - elapsed;
        }
        const DWORD result =
            ::MsgWaitForMultipleObjects(count, waited.data(), FALSE, remaining, posted ? QS_ALLINPUT : QS_SENDMESSAGE);
        // With two handles, WAIT_OBJECT_0 + 2 means messages; other results go to the caller.
        if (result != WAIT_OBJECT_0 + count)
            return result;
        MSG message;
        if (!posted) {
            // Peeking delivers the sent messages; nothing posted is taken.
            ::PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
            continue;
        }
        // Empties the queue, because messages already seen but left there would not wake the next
        // wait.
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
}

}  // namespace

DWORD WaitServingSentMessages(std::initializer_list<HANDLE> handles, DWORD timeoutMs)
{
    return WaitServing(handles, timeoutMs, false);
}

DWORD WaitServingAllMessages(std::initializer_list<HANDLE> handles, DWORD timeoutMs)
{
    return WaitServing(handles, timeoutMs, true);
}
