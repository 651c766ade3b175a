// The prerequisites step of the bootstrapper's main sequence: the
// prerequisites evaluated, and the front end that carries out what they need.
#include "resources/StringIds.h"
#include "setup/app/SetupApp.h"
#include "setup/download/WinInetDownloader.h"
#include "setup/prerequisites/PrereqProgressDialog.h"
#include "setup/prerequisites/PrerequisitesManager.h"
#include "setup/ui/Messages.h"
#include "setup/wizard/PrereqWizardSheet.h"

namespace {

enum class PrerequisitesFrontEnd { Quiet, BasicUi, Wizard };

PrerequisitesFrontEnd ChooseFrontEnd(const SetupOptions& options)
{
    if (options.IsQuiet())
        return PrerequisitesFrontEnd::Quiet;
    if (options.IsBasicUi())
        return PrerequisitesFrontEnd::BasicUi;
    return PrerequisitesFrontEnd::Wizard;
}

// Installs come last, after the downloads and sites. A pending restart returns before the refresh;
// otherwise the prerequisites are evaluated again, and 1 means a required one is still not met.
int RunQuietly(PrerequisitesManager& manager)
{
    manager.DownloadAll(nullptr);
    manager.OpenSites(nullptr);
    manager.RunInstalls(nullptr);
    if (manager.runner.rebootPending)
        return -1;
    manager.Refresh();
    return manager.AreRequiredMet() ? 0 : 1;
}

// Maps the dialog's result to the codes RunQuietly uses: 0 goes on, 1 means a required
// prerequisite is missing, and anything else counts as stopped, -1.
int RunWithProgressDialog(PrerequisitesManager& manager, const std::wstring& title)
{
    PrereqProgressDialog dialog(manager, title);
    switch (dialog.Run(::GetActiveWindow())) {
    case kPrereqDialogDone:
        return 0;
    case kPrereqDialogRequiredMissing:
        return 1;
    default:
        return -1;
    }
}

int RunWizard(PrerequisitesManager& manager, SetupUi& ui)
{
    PrereqWizardSheet sheet(manager, ui);
    sheet.Run(::GetActiveWindow());
    return sheet.cancelled ? -1 : 0;
}

int RunFrontEnd(PrerequisitesManager& manager, SetupUi& ui)
{
    switch (ChooseFrontEnd(manager.options)) {
    case PrerequisitesFrontEnd::Quiet:
        return RunQuietly(manager);
    case PrerequisitesFrontEnd::BasicUi:
        return RunWithProgressDialog(manager, ui.GetTitle());
    case PrerequisitesFrontEnd::Wizard:
        return RunWizard(manager, ui);
    }
    return -1;
}

}  // namespace

// The result goes into exitCode too, because a nonzero one makes Run skip the installation and
// nothing later would set it.
int SetupApp::RunPrerequisites(SetupOptions& options)
{
    exitCode = ProcessPrerequisites(options);
    return exitCode;
}

int SetupApp::ProcessPrerequisites(SetupOptions& options)
{
    // Without an ini there are no prerequisites to read, so the main sequence goes on at once.
    if ((archive_.Trailer().flags & SfxHasIni) == 0)
        return 0;
    archive_.keepMode = static_cast<SfxKeepMode>(options.general.keepFiles);
    archive_.pack200 = options.general.packJars;
    if (!options.prerequisites.empty())
        ui_.ShowPreparing(IDS_SEARCHING_PREREQUISITES);
    for (std::size_t i = 0; i < options.prerequisites.size(); ++i)
        EvaluatePrerequisite(i, options);
    // Checked after the evaluation above; with nothing to process, no front end opens.
    if (!options.AnyPrerequisiteToProcess())
        return 0;
    ui_.HidePreparing();

    // Declared before the manager that uses it, so it is destroyed after it.
    WinInetDownloader downloader(UiEnabled ? RetryReports::None : RetryReports::DebuggerOutput);
    PrerequisitesManager manager(options, archive_, ui_, downloader, *reboot);
    manager.resumeArguments = passThrough_;
    const int result = RunFrontEnd(manager, ui_);
    // A pending restart overrides the front end's own result. The Run entry is kept only if the
    // user did not decline the restart; otherwise Run removes it at its end.
    if (manager.runner.rebootPending) {
        // The setup goes on after the restart, as the question promised.
        if (!manager.runner.rebootDeclined)
            keepRunEntry_ = true;
        return -1;
    }
    if (manager.mustStop) {
        keepRunEntry_ = true;
        return -1;
    }
    return result;
}
