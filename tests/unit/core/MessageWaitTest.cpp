/*
 * Checks a wait on kernel handles that also serves messages sent from other threads, using a real
 * window and a second thread. It also pins the returned index and the timeout.
 */
#include "core/MessageWait.h"

#include "core/Handle.h"
#include "tests/harness/Wait.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(MessageWait, MessagesSentToTheWaitingThreadsWindowsAreServed)
{
    HWND window = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(window);
    // Manual reset keeps the event signalled after the first wait, and the zero-timeout wait
    // further down relies on that.
    UniqueKernelHandle done(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::thread sender([&] {
        // Blocks until the window's thread serves it.
        ::SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"sent"));
        ::SetEvent(done.Get());
    });
    // The sender signals only after its message was served, so a wait that served none would time
    // out.
    EXPECT_EQ(WaitServingSentMessages({done.Get()}, kStateTimeoutMs), WAIT_OBJECT_0);
    sender.join();
    wchar_t text[16] = L"";
    ::GetWindowTextW(window, text, 16);
    EXPECT_STREQ(text, L"sent");
    ::DestroyWindow(window);

    UniqueKernelHandle never(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    EXPECT_EQ(WaitServingSentMessages({never.Get(), done.Get()}, 0), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(WaitServingSentMessages({never.Get()}, 50), static_cast<DWORD>(WAIT_TIMEOUT));
}

}  // namespace
