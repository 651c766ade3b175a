#pragma once
// Drives a modal dialog that the test's own thread runs: the body runs on the
// test thread, the driver on a thread of its own once the dialog is up.

#include "tests/harness/Wait.h"

#include <windows.h>

#include <atomic>
#include <functional>
#include <thread>

namespace dialog_driver {

struct Search {
    int controlId;
    HWND found;
};

inline BOOL CALLBACK TakeDialog(HWND window, LPARAM parameter)
{
    auto* search = reinterpret_cast<Search*>(parameter);
    if (!::GetDlgItem(window, search->controlId) || !::IsWindowVisible(window))
        return TRUE;
    search->found = window;
    return FALSE;
}

}  // namespace dialog_driver

// The dialog is the visible window of the test thread that has the control;
// the driver gets null when the body ends without one.
template <class Body>
void WithDialogDriver(int controlId, Body body, const std::function<void(HWND)>& driver)
{
    const DWORD thread = ::GetCurrentThreadId();
    std::atomic<bool> returned{false};
    std::thread driving([&] {
        dialog_driver::Search search{controlId, nullptr};
        WaitUntil([&] {
            ::EnumThreadWindows(thread, dialog_driver::TakeDialog, reinterpret_cast<LPARAM>(&search));
            return search.found || returned;
        });
        driver(search.found);
    });
    body();
    returned = true;
    driving.join();
}
