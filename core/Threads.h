#pragma once
// The thread starter of the installation run: every thread it starts runs with
// the crash translator, and a failure that escapes the thread's procedure is
// reported like one on the main thread.

#include "core/Handle.h"

// Starts the procedure with the parameter at once; an empty handle when the
// thread cannot be created.
UniqueKernelHandle StartThread(LPTHREAD_START_ROUTINE procedure, void* parameter);

