#pragma once
// Waits of a thread that owns windows. Another thread's window calls to this
// thread's windows (an owned window being created or destroyed, a caption
// being set) arrive as sent messages; a plain wait would hold them, and the
// other thread, until the wait ends.

#include <windows.h>

#include <initializer_list>

// Like WaitForMultipleObjects for any one of the handles (WAIT_OBJECT_0 + i,
// WAIT_TIMEOUT or WAIT_FAILED), serving sent messages meanwhile.
DWORD WaitServingSentMessages(std::initializer_list<HANDLE> handles, DWORD timeoutMs);

// The same, dispatching posted messages as well: for a window's own thread
// that waits for work which may need its windows (a dialog to show, a request
// posted to a window). The caller keeps what those messages may start from
// re-entering it.
DWORD WaitServingAllMessages(std::initializer_list<HANDLE> handles, DWORD timeoutMs);
