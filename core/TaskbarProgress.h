#pragma once
// The progress bar on the taskbar button of a window's top-level window. The
// system offers it from Windows 7 on; before that every operation succeeds
// without effect.

#include "core/Handle.h"

#include <shobjidl.h>

#include <cstdint>

class TaskbarProgress {
public:
    TaskbarProgress() noexcept;
    ~TaskbarProgress();
    TaskbarProgress(const TaskbarProgress&) = delete;
    TaskbarProgress& operator=(const TaskbarProgress&) = delete;

    // The progress shows on the button of the window's top-level window.
    void Attach(HWND control) noexcept;
    bool Clear() noexcept;
    bool SetValue(int done) noexcept;
    bool HasList() const noexcept { return static_cast<bool>(list_); }

    HWND window = nullptr;
    // The value that means 100 %.
    std::uint64_t total = 0;

private:
    UniqueComPtr<ITaskbarList3> list_;
};

// Climbs from a child to its parent and from an owned window to its owner
// until a window has neither.
HWND GetTopLevelWindow(HWND window) noexcept;
