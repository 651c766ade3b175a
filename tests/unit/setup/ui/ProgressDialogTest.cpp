#include "core/Handle.h"
#include "setup/ui/SetupUi.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// The worker that hands the dialog a ready event may close or reuse the handle
// once the dialog has signalled it.
TEST(ProgressDialog, AReadyEventIsSignalledOnceAndThenForgotten)
{
    SetupUi ui;
    ProgressReporter* reporter = ui.GetProgress().reporter;
    UniqueKernelHandle ready(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    reporter->SetReadyEvent(ready.Get());
    std::thread first([&] {
        ::WaitForSingleObject(ready.Get(), INFINITE);
        reporter->Close();
    });
    reporter->RunModal();
    first.join();

    ::ResetEvent(ready.Get());
    std::atomic<bool> ended{false};
    // Without a ready event the closer keeps asking until the window is there.
    std::thread second([&] {
        while (!ended) {
            reporter->Close();
            ::Sleep(20);
        }
    });
    reporter->RunModal();
    ended = true;
    second.join();
    EXPECT_EQ(::WaitForSingleObject(ready.Get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
}

}  // namespace
