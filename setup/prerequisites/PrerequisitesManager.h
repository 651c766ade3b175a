#pragma once
// The decisions of one run of the prerequisites step: what is done with each
// prerequisite, where downloads go, and the drivers that download, open web
// sites and run the installers for the quiet and basic-UI front ends.

#include "setup/download/DownloadQueue.h"
#include "setup/download/Downloader.h"
#include "setup/download/ProgressSink.h"
#include "setup/options/SetupOptions.h"
#include "setup/prerequisites/PrereqInstallRunner.h"
#include "setup/prerequisites/Reboot.h"

#include <atomic>
#include <cstddef>
#include <string>

class SfxArchive;
class SetupUi;

// What is done with a prerequisite in this run. There is no 6.
enum PrerequisiteAction : int {
    kActionNothing = 0,
    kActionInstallFromPackage = 1,
    kActionDownload = 2,
    kActionOpenSite = 3,
    kActionNotApplicable = 4,
    kActionInstallDownloaded = 5,
    kActionSkip = 7,
};

// GetState's value for a prerequisite to download whose file is there already.
inline constexpr int kPrerequisiteDownloaded = 5;

class PrerequisitesManager {
public:
    // Checks exactly the prerequisites that need work.
    PrerequisitesManager(SetupOptions& options, SfxArchive& archive, SetupUi& ui, Downloader& downloader,
                         SystemReboot& reboot);
    PrerequisitesManager(const PrerequisitesManager&) = delete;
    PrerequisitesManager& operator=(const PrerequisitesManager&) = delete;

    int GetState(std::size_t index) const;
    PrerequisiteAction GetAction(std::size_t index) const;
    PrerequisiteAction GetActionWhenChecked(std::size_t index) const;
    // Where a downloaded prerequisite's file lies; empty when its Folder or
    // its URL's file name could reach outside the download folder.
    std::wstring GetDownloadPath(std::size_t index) const;
    bool IsDownloaded(std::size_t index) const;
    void UpdateDownloaded(std::size_t index);
    void CheckByState(std::size_t index);
    // Evaluates again every prerequisite still in play and checks it by its
    // new state.
    void Refresh();
    bool AnyWorkLeft() const;
    bool AnyOpenSite() const;
    // No mandatory prerequisite is left to do or still missing, checked or not.
    bool AreRequiredMet() const;

    // The sink may be null everywhere: a quiet run shows nothing.
    // 0, or 5 when a downloaded file failed its check; the downloads after it
    // are then not attempted.
    int DownloadAll(ProgressSink* sink);
    void OpenSites(ProgressSink* sink);
    // One web site in the user's browser; its shortcut file goes at the end of the run.
    void OpenSite(const std::wstring& url);
    // Lists the installers to run and extracts those stored in the package;
    // 0 or the extraction's result.
    int PrepareInstalls(bool noUi);
    // The listed installers in order, until one cannot start, a reboot is
    // due, the run is cancelled or the session ends.
    void RunInstalls(ProgressSink* sink);

    SetupOptions& options;
    SfxArchive& archive;
    SetupUi& ui;
    Downloader& downloader;
    // What the resume entry starts the setup with: the arguments it got.
    std::wstring resumeArguments;
    DownloadQueue queue;
    PrereqInstallRunner runner;
    // Windows is ending the session: no further installer is started.
    std::atomic<bool> mustStop{false};

private:
    const Prerequisite& At(std::size_t index) const { return options.prerequisites[index]; }
    void WriteResumeEntry() const;
};
