#include "core/MessageWait.h"

#include <vector>

DWORD WaitServingSentMessages(std::initializer_list<HANDLE> handles, DWORD timeoutMs)
{
    const std::vector<HANDLE> waited(handles);
    const DWORD count = static_cast<DWORD>(waited.size());
    const DWORD start = ::GetTickCount();
    for (;;) {
        DWORD remaining = timeoutMs;
        if (timeoutMs != INFINITE) {
            const DWORD elapsed = ::GetTickCount() - start;
            remaining = elapsed >= timeoutMs ? 0 : timeoutMs - elapsed;
        }
        const DWORD result = ::MsgWaitForMultipleObjects(count, waited.data(), FALSE, remaining, QS_SENDMESSAGE);
        if (result != WAIT_OBJECT_0 + count)
            return result;
        // Peeking delivers the sent messages; nothing posted is taken.
        MSG message;
        ::PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}
