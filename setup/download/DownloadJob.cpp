#include "setup/download/DownloadJob.h"

#include "core/MessageWait.h"
#include "setup/download/DownloadResults.h"

#include <new>

namespace {

constexpr DWORD kStopWaitMs = 60000;

}  // namespace

DownloadJob::DownloadJob(std::wstring folder, ProgressSink* sink, const DownloadLimits& limits)
{
    state_.folder = std::move(folder);
    state_.sink = sink;
    state_.limits = limits;
}

DownloadJob::~DownloadJob()
{
    Stop();
    for (const DownloadJobState::Leftover& leftover : state_.leftovers)
        RemoveLeftover(leftover);
}

DWORD DownloadJob::Start(const std::wstring& target, bool synchronous, const std::wstring& url,
                         std::uint64_t expectedSize)
{
    state_.target = target;
    state_.url = url;
    state_.expectedSize = expectedSize;
    state_.handle = nullptr;
    state_.connection = nullptr;
    state_.resume = true;
    const HANDLE worker = ::CreateThread(nullptr, 0, DownloadThreadProc, &state_, 0, nullptr);
    if (!worker)
        return ::GetLastError();
    {
        const std::lock_guard lock(threadLock_);
        thread_.Reset(worker);
    }
    if (!synchronous)
        return 0;
    // Only the next start closes the handle, and it comes from this thread.
    WaitServingSentMessages({worker}, INFINITE);
    DWORD code = 0;
    ::GetExitCodeThread(worker, &code);
    return code;
}

void DownloadJob::Stop()
{
    // Set before the handle is looked at, so a worker that is only just being started sees it too.
    state_.stop = true;
    UniqueKernelHandle worker;
    {
        const std::lock_guard lock(threadLock_);
        if (!thread_)
            return;
        HANDLE copy = nullptr;
        const HANDLE process = ::GetCurrentProcess();
        // The wait uses a copy of the handle, so the lock is free meanwhile and a new start may
        // replace the original.
        if (!::DuplicateHandle(process, thread_.Get(), process, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS))
            return;
        worker.Reset(copy);
    }
    if (WaitServingSentMessages({worker.Get()}, kStopWaitMs) == WAIT_TIMEOUT)
        ::TerminateThread(worker.Get(), kDownloadCancelled);
}

DWORD DownloadJob::ExitCode() const
{
    const std::lock_guard lock(threadLock_);
    DWORD code = 0;
    if (thread_)
        ::GetExitCodeThread(thread_.Get(), &code);
    return code;
}

DWORD WINAPI DownloadJob::DownloadThreadProc(void* state) noexcept
{
    // No exception may leave a thread procedure, so each becomes an exit code that reads like any
    // other failure.
    try {
        return RunDownload(*static_cast<DownloadJobState*>(state));
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    } catch (...) {
        return ERROR_INTERNAL_ERROR;
    }
}
