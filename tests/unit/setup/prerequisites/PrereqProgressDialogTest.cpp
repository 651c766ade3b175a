/*
 * Drives the progress dialog while its worker is held inside a scripted download. The driver
 * callback waits until the download has begun, sends the dialog a cancel or a session message, and
 * then sets an event that lets the worker finish. What Run returns, together with the flags the
 * worker and the manager leave behind, shows how the dialog ended.
 */
#include "core/Handle.h"
#include "resources/StringIds.h"
#include "setup/package/SfxArchive.h"
#include "setup/prerequisites/PrereqProgressDialog.h"
#include "setup/prerequisites/PrerequisitesManager.h"
#include "setup/ui/SetupUi.h"
#include "tests/harness/Wait.h"
#include "tests/unit/DialogDriver.h"
#include "tests/unit/PrerequisiteFakes.h"
#include "tests/unit/WorkFolder.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

class PrereqProgressDialogTest : public WorkFolder {
protected:
    PrereqProgressDialogTest()
    {
        options.general.downloadFolder = root;
        Prerequisite prerequisite;
        prerequisite.name = L"Tool";
        prerequisite.kind = kUrlSource;
        prerequisite.source = L"http://127.0.0.1/tool.exe";
        prerequisite.state = kPrerequisiteToDownload;
        options.prerequisites = {prerequisite};
        // The download holds the worker until it is stopped or released.
        downloader.body = [this](const DownloadRequest&) -> DWORD {
            // Tells the driver that the worker is inside the download; a message sent earlier
            // could arrive before there was anything to stop.
            downloading = true;
            ::WaitForSingleObject(release.Get(), kStateTimeoutMs);
            // Set after the wait, so a true value once Run has returned proves that the dialog did
            // not leave its worker behind.
            finished = true;
            return ERROR_CANCELLED;
        };
    }

    SetupOptions options;
    SfxArchive archive;
    SetupUi ui;
    ScriptedDownloader downloader;
    RecordingReboot reboot;
    // Manual reset and initially unsignalled: once set it stays set, so a release that comes
    // before the wait is not lost.
    UniqueKernelHandle release{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    std::atomic<bool> downloading{false};
    std::atomic<bool> finished{false};
};

std::wstring ControlText(HWND dialog, int id)
{
    wchar_t text[100] = L"";
    ::GetDlgItemTextW(dialog, id, text, 100);
    return text;
}

TEST_F(PrereqProgressDialogTest, CancelStopsTheDownloadAndTheDialogWaitsForItsWorker)
{
    PrerequisitesManager manager(options, archive, ui, downloader, reboot);
    PrereqProgressDialog dialog(manager, L"Tool Setup");
    INT_PTR result = 0;
    std::wstring text;
    WithDialogDriver(
        IDC_PROGRESS_BAR, [&] { result = dialog.Run(nullptr); },
        [&](HWND window) {
            ASSERT_TRUE(window);
            ASSERT_TRUE(WaitUntil([&] { return downloading.load(); }));
            // The worker posts the text, and the dialog shows it in its own turn.
            WaitUntil([&] { return (text = ControlText(window, IDC_PROGRESS_PATH)) == L"Downloading Tool"; });
            ::PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
            // The worker is released only once Stop has been called.
            WaitUntil([&] { return downloader.stops > 0; });
            ::SetEvent(release.Get());
        });
    EXPECT_EQ(result, kPrereqDialogStopped);
    EXPECT_EQ(downloader.stops, 1);
    EXPECT_TRUE(finished);
    EXPECT_EQ(text, L"Downloading Tool");
    // Cancel shows in the dialog's result and leaves this flag clear, unlike the end of the
    // session in the next test.
    EXPECT_FALSE(manager.mustStop);
}

TEST_F(PrereqProgressDialogTest, TheEndOfTheSessionStopsTheRun)
{
    PrerequisitesManager manager(options, archive, ui, downloader, reboot);
    PrereqProgressDialog dialog(manager, L"Tool Setup");
    INT_PTR result = 0;
    // Starts as true so that the check below fails if the driver gives up before reading the flag.
    bool stoppedByQuery = true;
    WithDialogDriver(
        IDC_PROGRESS_BAR, [&] { result = dialog.Run(nullptr); },
        [&](HWND window) {
            ASSERT_TRUE(window);
            ASSERT_TRUE(WaitUntil([&] { return downloading.load(); }));
            // A session that goes on after all stops nothing.
            ::SendMessageW(window, WM_ENDSESSION, FALSE, 0);
            // SendMessage returns after the dialog has handled the message, so the flag can be
            // read without polling.
            stoppedByQuery = manager.mustStop;
            ::SendMessageW(window, WM_ENDSESSION, TRUE, 0);
            ::SetEvent(release.Get());
        });
    EXPECT_FALSE(stoppedByQuery);
    EXPECT_TRUE(manager.mustStop);
    // The failed download unchecked the prerequisite, so nothing required is missing.
    EXPECT_EQ(result, kPrereqDialogDone);
}

}  // namespace
