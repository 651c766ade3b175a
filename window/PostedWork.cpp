#include "window/PostedWork.h"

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
