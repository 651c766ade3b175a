#include "session/execute/GatheredWriter.h"

#include "core/CallbackGuard.h"
#include "core/Threads.h"
#include "session/execute/PipeMessages.h"

namespace {

// How long the writer lets a burst gather before it writes.
constexpr DWORD kGatherMs = 5;

}  // namespace

GatheredWriter::GatheredWriter(std::function<bool(const std::wstring&)> write) : write_(std::move(write)) {}

GatheredWriter::~GatheredWriter()
{
    Stop();
}

bool GatheredWriter::Start()
{
    if (thread_)
        return true;
    if (stopping_)
        return false;
    wake_.Reset(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
    if (wake_)
        thread_ = StartThread(RunWriter, this);
    return static_cast<bool>(thread_);
}

bool GatheredWriter::Post(const std::wstring& message)
{
    if (!Start())
        return false;
    bool wake = false;
    {
        std::lock_guard guard(keptLock_);
        AppendToPipeBatch(kept_, message);
        wake = !woken_;
        woken_ = true;
    }
    if (wake)
        ::SetEvent(wake_.Get());
    return true;
}

bool GatheredWriter::Flush(const std::wstring& message)
{
    std::lock_guard writing(writeLock_);
    std::wstring batch;
    {
        std::lock_guard guard(keptLock_);
        batch.swap(kept_);
    }
    AppendToPipeBatch(batch, message);
    return write_(batch);
}

void GatheredWriter::WriteGathered()
{
    std::lock_guard writing(writeLock_);
    std::wstring batch;
    {
        std::lock_guard guard(keptLock_);
        batch.swap(kept_);
        woken_ = false;
    }
    if (!batch.empty())
        write_(batch);
}

DWORD WINAPI GatheredWriter::RunWriter(void* parameter)
{
    auto& writer = *static_cast<GatheredWriter*>(parameter);
    // A thread routine: nothing may unwind into the system's frames.
    return GuardCallback(nullptr, DWORD{1}, [&] {
        for (;;) {
            ::WaitForSingleObject(writer.wake_.Get(), INFINITE);
            {
                std::lock_guard guard(writer.keptLock_);
                if (writer.stopping_)
                    return DWORD{0};
            }
            ::Sleep(kGatherMs);
            writer.WriteGathered();
        }
    });
}

void GatheredWriter::Stop()
{
    {
        std::lock_guard guard(keptLock_);
        stopping_ = true;
    }
    if (!thread_)
        return;
    ::SetEvent(wake_.Get());
    ::WaitForSingleObject(thread_.Get(), INFINITE);
    thread_.Reset();
}
