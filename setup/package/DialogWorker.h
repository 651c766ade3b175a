#pragma once
// A job's worker thread beside the progress dialog that runs modally on the
// caller's thread. The dialog signals the ready event once it is up; a worker
// that needs the window waits for it. The worker is joined on every path, so
// it never outlives the job it works on.

#include "core/Handle.h"
#include "setup/package/ExtractionResults.h"

#include <windows.h>

// Dialog: ProgressReporter or StepProgress, or null for a job without one.
// BeforeModal runs before the worker starts, so the worker finds what it
// gives the dialog (such as the total) in place. The
// result is the worker's exit code (0 when it cannot be read), or OutOfMemory
// when the worker cannot be started.
template <class Dialog, class BeforeModal>
int RunBesideDialog(Dialog* dialog, HANDLE& readyEvent, LPTHREAD_START_ROUTINE worker, void* job,
                    BeforeModal&& beforeModal)
{
    UniqueKernelHandle ready;
    if (dialog) {
        ready.Reset(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
        if (!ready)
            return ExtractionResult::OutOfMemory;
        readyEvent = ready.Get();
        dialog->SetReadyEvent(readyEvent);
        beforeModal();
    }
    UniqueKernelHandle thread(::CreateThread(nullptr, 0, worker, job, 0, nullptr));
    if (!thread) {
        if (dialog)
            dialog->SetReadyEvent(nullptr);
        return ExtractionResult::OutOfMemory;
    }
    struct Join {
        Dialog* dialog;
        HANDLE ready;
        HANDLE thread;
        ~Join()
        {
            // A dialog that never came up has not let the worker go: it goes
            // on without one, and the dialog must not keep the event's handle.
            if (dialog) {
                dialog->SetReadyEvent(nullptr);
                ::SetEvent(ready);
            }
            ::WaitForSingleObject(thread, INFINITE);
        }
    };
    {
        Join join{dialog, ready.Get(), thread.Get()};
        if (dialog)
            dialog->RunModal();
    }
    DWORD code = 0;
    if (!::GetExitCodeThread(thread.Get(), &code))
        code = 0;
    return static_cast<int>(code);
}
