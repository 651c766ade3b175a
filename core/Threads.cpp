#include "core/Threads.h"

#include "core/ErrorReports.h"
#include "core/ExceptionHandling.h"

#include <memory>

namespace {

// Each start hands its own procedure and parameter over, so two starts in
// quick succession never see each other's.
struct ThreadStart {
    LPTHREAD_START_ROUTINE procedure;
    void* parameter;
};

DWORD WINAPI ThreadStartRoutine(void* start) noexcept
{
    std::unique_ptr<ThreadStart> request(static_cast<ThreadStart*>(start));
    InstallCrashTranslator();
    try {
        return request->procedure(request->parameter);
    } catch (...) {
        // The threads of the run wait on each other; ending here would leave
        // the others waiting forever, so the run ends as after a failure.
        ReportCaughtException(std::current_exception(), nullptr);
    }
    ::ExitProcess(static_cast<UINT>(FailureExitCode()));
}

}  // namespace

UniqueKernelHandle StartThread(LPTHREAD_START_ROUTINE procedure, void* parameter)
{
    auto request = std::make_unique<ThreadStart>(ThreadStart{procedure, parameter});
    HANDLE thread = ::CreateThread(nullptr, 0, ThreadStartRoutine, request.get(), 0, nullptr);
    if (thread)
        request.release();
    return UniqueKernelHandle(thread);
}
