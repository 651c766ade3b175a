#include "window/PostedWork.h"

#include <future>
#include <memory>

namespace {

using Work = std::function<void()>;

UINT PostedWorkMessage() noexcept
{
    static const UINT message = ::RegisterWindowMessageW(L"SetupPostedWindowWork");
    return message;
}

}  // namespace

bool PostWork(HWND window, std::function<void()> work)
{
    // A null window would post to this thread's queue, where no window takes it.
    if (!window)
        return false;
    auto posted = std::make_unique<Work>(std::move(work));
    if (!::PostMessageW(window, PostedWorkMessage(), 0, reinterpret_cast<LPARAM>(posted.get())))
        return false;
    posted.release();
    return true;
}

std::optional<int> RunOnWindowThread(HWND window, std::function<int()> work)
{
    if (!window || !::IsWindow(window))
        return std::nullopt;
    if (::GetWindowThreadProcessId(window, nullptr) == ::GetCurrentThreadId())
        return work();
    // Work dropped with its window breaks the promise, which ends the wait.
    auto result = std::make_shared<std::promise<int>>();
    std::future<int> answer = result->get_future();
    if (!PostWork(window, [result, work = std::move(work)] { result->set_value(work()); }))
        return std::nullopt;
    result.reset();
    // A message posted while the window was being destroyed is never taken.
    while (answer.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
        if (!::IsWindow(window))
            return std::nullopt;
    }
    try {
        return answer.get();
    } catch (const std::future_error&) {
        return std::nullopt;
    }
}

bool RunPostedWork(UINT message, LPARAM lParam)
{
    if (message != PostedWorkMessage())
        return false;
    std::unique_ptr<Work> work(reinterpret_cast<Work*>(lParam));
    (*work)();
    return true;
}

void DiscardPostedWork(HWND window) noexcept
{
    const UINT message = PostedWorkMessage();
    MSG queued;
    while (::PeekMessageW(&queued, window, message, message, PM_REMOVE))
        delete reinterpret_cast<Work*>(queued.lParam);
}
