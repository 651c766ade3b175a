#include "session/ui/ControlEventRunner.h"

#include "core/ComInitGuard.h"
#include "core/MessageWait.h"
#include "core/Threads.h"
#include "session/events/EventBus.h"
#include "session/events/EventNameTable.h"
#include "session/events/ProcessScopedName.h"

#include <memory>

namespace {

// The texts are copies, since the caller's may be gone when the worker reads them; the session and
// the bus are references and must outlive it.
struct ControlEventJob {
    MsiSession& session;
    EventBus& bus;
    std::wstring dialog;
    std::wstring control;
};

// Kept until the process ends.
HANDLE PublishingIdleEvent()
{
    // Manual reset and signalled at first, so that testing it does not consume the state and the
    // first click gets through.
    static const UniqueKernelHandle idle(::CreateEventW(nullptr, TRUE, TRUE, MakeProcessScopedName(L"_pbl_evt").c_str()));
    return idle.Get();
}

// Written on the UI thread when a worker starts; only one runs at a time.
UniqueKernelHandle& LastWorker()
{
    static UniqueKernelHandle worker;
    return worker;
}

DWORD WINAPI ControlEventThread(void* parameter)
{
    std::unique_ptr<ControlEventJob> job(static_cast<ControlEventJob*>(parameter));
    ComInitGuard com(COINIT_APARTMENTTHREADED);
    job->bus.Publish(EventMessage::FromValue(EventId::QmStartPublishing, 0));
    job->bus.Publish(EventMessage::FromValue(EventId::QmDdxSaveTop, 0));
    {
        // The worker has a runner of its own, because Run collects its rows in the object.
        ControlEventRunner runner(job->session, job->bus);
        runner.Run(job->dialog, job->control);
    }
    // Published before the event is set, so that the next job's start cannot overtake this stop.
    job->bus.Publish(EventMessage::FromValue(EventId::QmStopPublishing, 0));
    ::SetEvent(PublishingIdleEvent());
    return 0;
}

}  // namespace

ControlEventRunner::ControlEventRunner(MsiSession& session, EventBus& bus) : ControlEventProcessor(session, bus)
{
    PublishingIdleEvent();
}

bool PublishControlEventsAsync(ControlEventRunner& runner, const std::wstring& dialog, const std::wstring& control)
{
    HANDLE idle = PublishingIdleEvent();
    if (::WaitForSingleObject(idle, 0) != WAIT_OBJECT_0)
        return false;
    ::ResetEvent(idle);
    auto job = std::make_unique<ControlEventJob>(ControlEventJob{runner.Session(), runner.Bus(), dialog, control});
    UniqueKernelHandle worker = StartThread(ControlEventThread, job.get());
    if (!worker) {
        // Otherwise every later click would be dropped.
        ::SetEvent(idle);
        return false;
    }
    // The running thread owns the job now and deletes it; had the start failed, it would have been
    // freed here.
    job.release();
    LastWorker() = std::move(worker);
    return true;
}

ControlEventPause::ControlEventPause(EventBus& bus) : bus_(bus)
{
    HANDLE idle = PublishingIdleEvent();
    if (::WaitForSingleObject(idle, 0) != WAIT_TIMEOUT)
        return;
    paused_ = true;
    bus_.Publish(EventMessage::FromValue(EventId::QmStopPublishing, 0));
    ::SetEvent(idle);
}

ControlEventPause::~ControlEventPause()
{
    if (!paused_)
        return;
    HANDLE idle = PublishingIdleEvent();
    WaitServingSentMessages({idle}, INFINITE);
    ::ResetEvent(idle);
    bus_.Publish(EventMessage::FromValue(EventId::QmStartPublishing, 0));
}

void WaitForControlEventWorker()
{
    // Sent messages are served during the wait, as a worker sending one to this thread would
    // otherwise block both.
    if (LastWorker())
        WaitServingSentMessages({LastWorker().Get()}, INFINITE);
}
