#include "core/Handle.h"
#include "resources/StringIds.h"
#include "setup/package/SfxArchive.h"
#include "setup/prerequisites/PrereqProgressDialog.h"
#include "setup/prerequisites/PrerequisitesManager.h"
#include "setup/ui/SetupUi.h"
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
            downloading = true;
            ::WaitForSingleObject(release.Get(), 10000);
            finished = true;
            return ERROR_CANCELLED;
        };
    }

    SetupOptions options;
    SfxArchive archive;
    SetupUi ui;
    ScriptedDownloader downloader;
    RecordingReboot reboot;
    UniqueKernelHandle release{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    std::atomic<bool> downloading{false};
    std::atomic<bool> finished{false};
};

bool WaitFor(const std::atomic<bool>& flag)
{
    for (int i = 0; i < 200 && !flag; ++i)
        ::Sleep(50);
    return flag;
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
            ASSERT_TRUE(WaitFor(downloading));
            // The worker posts the label's text to the dialog: wait until it is shown.
            for (int i = 0; i < 400 && text != L"Downloading Tool"; ++i) {
                wchar_t shown[100] = L"";
                ::GetDlgItemTextW(window, IDC_PROGRESS_PATH, shown, 100);
                text = shown;
                if (text != L"Downloading Tool")
                    ::Sleep(50);
            }
            ::PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
            // The worker is released only once Stop has been called.
            for (int i = 0; i < 200 && downloader.stops == 0; ++i)
                ::Sleep(50);
            ::SetEvent(release.Get());
        });
    EXPECT_EQ(result, kPrereqDialogStopped);
    EXPECT_EQ(downloader.stops, 1);
    EXPECT_TRUE(finished);
    EXPECT_EQ(text, L"Downloading Tool");
    EXPECT_FALSE(manager.mustStop);
}

TEST_F(PrereqProgressDialogTest, TheEndOfTheSessionStopsTheRun)
{
    PrerequisitesManager manager(options, archive, ui, downloader, reboot);
    PrereqProgressDialog dialog(manager, L"Tool Setup");
    INT_PTR result = 0;
    bool stoppedByQuery = true;
    WithDialogDriver(
        IDC_PROGRESS_BAR, [&] { result = dialog.Run(nullptr); },
        [&](HWND window) {
            ASSERT_TRUE(window);
            ASSERT_TRUE(WaitFor(downloading));
            // A session that goes on after all stops nothing.
            ::SendMessageW(window, WM_ENDSESSION, FALSE, 0);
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
