/*
 * Extracts the planned entries on a worker thread while the caller's thread runs the progress
 * dialog, if there is one. Run sets up the ready event, starts the worker, shows the dialog, then
 * waits for the thread and returns its exit code. The worker holds back on the event until the
 * dialog can take progress.
 */
#include "setup/ExtractionJob.h"

#include "core/Handle.h"
#include "setup/ExtractionResults.h"
#include "setup/SfxArchive.h"

ExtractionJob::ExtractionJob(SfxArchive& archive, std::vector<std::size_t> plainEntries)
    : archive_(archive), plainEntries_(std::move(plainEntries))
{
}

int ExtractionJob::Run(const ProgressInterfaces& callbacks)
{
    // Set before the thread is created, as is readyEvent_, because the worker reads both without a
    // lock.
    callbacks_ = callbacks;
    ProgressReporter* progress = callbacks.reporter;
    UniqueKernelHandle ready;
    if (progress) {
        ready.Reset(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
        if (!ready)
            return ExtractionResult::OutOfMemory;
        readyEvent_ = ready.Get();
        progress->SetReadyEvent(readyEvent_);
    }
    UniqueKernelHandle worker(::CreateThread(nullptr, 0, Worker, this, 0, nullptr));
    if (!worker) {
        // The reporter must not keep a handle that closes when Run returns.
        if (progress)
            progress->SetReadyEvent(nullptr);
        return ExtractionResult::OutOfMemory;
    }
    if (progress) {
        progress->SetTotal(archive_.SumEntrySizes(plainEntries_));
        progress->RunModal();
        // A dialog that never came up has not let the worker go: it goes on
        // without one, and the dialog must not keep the event's handle.
        progress->SetReadyEvent(nullptr);
        ::SetEvent(readyEvent_);
    }
    ::WaitForSingleObject(worker.Get(), INFINITE);
    DWORD code = 0;
    if (!::GetExitCodeThread(worker.Get(), &code))
        code = 0;
    // Only after the wait: throwing earlier would leave the worker using this job and the caller's
    // callbacks.
    failure_.RethrowIfFailed();
    return static_cast<int>(code);
}

DWORD WINAPI ExtractionJob::Worker(void* job) noexcept
{
    auto& self = *static_cast<ExtractionJob*>(job);
    // No exception may leave a thread procedure, so it is kept in failure_ for Run to throw on the
    // caller's thread.
    const int result = self.failure_.Run(ExtractionResult::OutOfMemory, [&] { return self.Work(); });
    // The dialog waits for its total, which a failed job never reaches.
    if (result != ExtractionResult::Done && self.callbacks_.reporter)
        self.callbacks_.reporter->Close();
    return static_cast<DWORD>(result);
}

int ExtractionJob::Work()
{
    // Without a reporter there is no event, and extraction starts at once.
    if (readyEvent_)
        ::WaitForSingleObject(readyEvent_, INFINITE);
    for (std::size_t index : plainEntries_) {
        // Any nonzero result stops the loop, so later entries are not extracted.
        if (int result = archive_.ExtractEntry(index, callbacks_))
            return result;
    }
    return ExtractionResult::Done;
}
