/*
 * Drives the taskbar button through a COM object made once in the constructor, so COM must already
 * be initialised on that thread. Without the object the other operations do nothing. Attach and
 * the total come before the first value.
 */
#include "core/TaskbarProgress.h"

#include "core/WindowsVersion.h"

TaskbarProgress::TaskbarProgress() noexcept
{
    if (!IsWindows7OrLater())
        return;
    ITaskbarList3* list = nullptr;
    if (SUCCEEDED(::CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                                     reinterpret_cast<void**>(&list))))
        list_.Reset(list);
}

TaskbarProgress::~TaskbarProgress()
{
    // Otherwise the bar could stay on the button after this object is gone.
    if (list_)
        list_.Get()->SetProgressState(window, TBPF_NOPROGRESS);
}

void TaskbarProgress::Attach(HWND control) noexcept
{
    window = GetTopLevelWindow(control);
}

bool TaskbarProgress::Clear() noexcept
{
    if (!list_)
        return true;
    return SUCCEEDED(list_.Get()->SetProgressState(window, TBPF_NOPROGRESS));
}

bool TaskbarProgress::SetValue(int done) noexcept
{
    if (!list_)
        return true;
    auto completed = static_cast<ULONGLONG>(static_cast<std::int64_t>(done));
    return SUCCEEDED(list_.Get()->SetProgressValue(window, completed, total));
}

HWND GetTopLevelWindow(HWND window) noexcept
{
    for (;;) {
        // For a button in a dialog owned by the main window, the climb goes button, dialog, main
        // window.
        HWND next = (::GetWindowLongW(window, GWL_STYLE) & WS_CHILD) ? ::GetParent(window)
                                                                      : ::GetWindow(window, GW_OWNER);
        if (next == nullptr)
            return window;
        window = next;
    }
}
