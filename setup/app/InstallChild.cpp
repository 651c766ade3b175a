// The last step of the main sequence: the MSI extracted, the installation run
// started as a child of this executable and waited for, and its result turned
// into the exit code and the fate of the extracted files.

#include "setup/app/SetupApp.h"

#include "core/FolderTree.h"
#include "core/PathText.h"
#include "core/TextFormat.h"
#include "resources/StringIds.h"
#include "setup/app/InstallCommandLine.h"
#include "setup/app/InstallationChildMark.h"
#include "setup/app/MainPackageDownload.h"
#include "setup/app/ModulePath.h"
#include "setup/download/DownloadErrorText.h"
#include "setup/download/WinInetDownloader.h"
#include "setup/instances/ProductQueries.h"
#include "setup/package/ExtractionResults.h"
#include "setup/package/PackagePaths.h"
#include "setup/system/Processes.h"
#include "setup/system/Wow64.h"
#include "setup/ui/Messages.h"
#include "setup/ui/ResourceStrings.h"

#include <windows.h>

namespace {

// A restart that is needed or already under way still installed the product.
bool InstallSucceeded(int exitCode)
{
    return exitCode == ERROR_SUCCESS || exitCode == ERROR_SUCCESS_REBOOT_REQUIRED ||
           exitCode == ERROR_SUCCESS_REBOOT_INITIATED;
}

// Files beside the executable that are not compressed are not copied anywhere.
bool ShowsExtractionProgress(const SetupOptions& options, std::uint32_t flags)
{
    if (options.IsQuiet())
        return false;
    return !(flags & SfxFilesBeside) || (flags & (SfxCompressedMain | SfxCompressedBeside));
}

}  // namespace

int SetupApp::RunInstall(std::wstring& commandLine, const SetupOptions& options, const InstanceOptions& instances)
{
    if (!options.general.mainAppURL.empty())
        return RunDownloadedInstall(commandLine, options, instances);

    ProgressInterfaces progress{};
    // The dialog keeps the pointer: the text lives until the dialog is released.
    const std::wstring progressText = LoadResString(IDS_EXTRACTING_MAIN_FILES);
    if (ShowsExtractionProgress(options, archive_.Trailer().flags)) {
        progress = ui_.GetProgress();
        progress.reporter->SetTextOverride(progressText.c_str());
    }
    ui_.HidePreparing();
    ExtractedPath msi = archive_.ExtractMsi(progress);
    ui_.ReleaseProgress();
    // A package without its MSI would start a child that names no package.
    if (msi.result == ExtractionResult::Done && msi.path.empty())
        msi.result = ExtractionResult::Corrupted;
    if (msi.result != ExtractionResult::Done) {
        ReportErrorAndExit(msi.result);
        if (!samePackageInstalled_)
            archive_.keepMode = SfxKeepMode::Default;
        return msi.result;
    }
    std::wstring package = msi.path;
    if (HasLongPathPrefix(package))
        package.erase(0, 4);

    if (!BuildInstallCommandLine(commandLine, GetModulePath(), package, options, instances))
        return -1;
    const bool started = LaunchInstallerProcess(commandLine) == 0;
    if (started && InstallSucceeded(exitCode)) {
        // An upgrade removed the related product: its files are of no more use.
        if (!relatedProductCode_.empty() && !IsProductInstalled(relatedProductCode_))
            archive_.keepMode = SfxKeepMode::Default;
    } else if (!samePackageInstalled_) {
        archive_.keepMode = SfxKeepMode::DeleteAll;
    }
    if (exitCode == ERROR_INSTALL_USEREXIT)
        exitCode = -1;
    return exitCode;
}

int SetupApp::RunDownloadedInstall(std::wstring& commandLine, const SetupOptions& options,
                                   const InstanceOptions& instances)
{
    const std::wstring& url = options.general.mainAppURL;
    const std::wstring folder(WithoutLongPathPrefix(archive_.ExtractionFolder()));
    std::vector<std::wstring> createdFolders;
    CreateDirectoryTree(folder, true, &createdFolders);
    // The window says what the wait is for.
    ui_.ShowPreparing(IDS_PREPARING);
    ui_.SetPreparingText(FormatTextById(IDS_DOWNLOADING, {url}));
    MainPackageProgress progress(url, [this](const std::wstring& text) { ui_.SetPreparingText(text); });
    WinInetDownloader downloader(UiEnabled ? RetryReports::None : RetryReports::DebuggerOutput, {}, &progress);
    const MainPackage package = DownloadMainPackage(downloader, folder, url, options.general.mainAppMD5);
    int result = 1;
    if (package.outcome != MainPackageOutcome::Verified) {
        ui_.HidePreparing();
        std::wstring message = FormatTextById(package.outcome == MainPackageOutcome::NotVerified
                                                  ? IDS_MAIN_PACKAGE_NOT_VERIFIED
                                                  : IDS_MAIN_PACKAGE_NOT_DOWNLOADED,
                                              {url});
        if (package.error != 0)
            message += L"\n\n" + DownloadErrorText(package.error);
        ShowErrorText(message, false);
        exitCode = 1;
    } else if (!BuildInstallCommandLine(commandLine, GetModulePath(), package.path, options, instances)) {
        result = -1;
    } else {
        LaunchInstallerProcess(commandLine);
        result = exitCode;
    }
    // Windows Installer keeps its own copy of what it installed: the
    // download is of no more use whatever the child did.
    ::DeleteFileW(package.path.c_str());
    if (!createdFolders.empty())
        RemoveFoldersUpTo(createdFolders.back(), GetDirectory(createdFolders.front()));
    return result;
}

bool SetupApp::BuildInstallCommandLine(std::wstring& commandLine, const std::wstring& executablePath,
                                       const std::wstring& packagePath, const SetupOptions& options,
                                       const InstanceOptions& instances)
{
    InstallCommandInputs inputs;
    inputs.commandLine = commandLine;
    inputs.executablePath = executablePath;
    inputs.packagePath = packagePath;
    inputs.trailerFlags = archive_.Trailer().flags;
    inputs.quiet = options.IsQuiet();
    inputs.basicUi = options.IsBasicUi();
    inputs.allPlatforms = options.general.allPlatforms;
    inputs.wow64 = IsWow64();
    inputs.libraryLanguage = languages_.ChosenLibraryLanguage();
    inputs.languageChosen = !languages_.NoChoiceMade();
    inputs.langs = options.GetLangIds();
    inputs.systemLanguage = ::GetSystemDefaultLangID();
    inputs.userLanguage = ::GetUserDefaultLangID();
    inputs.instance = GetInstanceMsiOptions(instances);
    // A quiet run has no one to ask: the upgrade goes ahead.
    inputs.confirmUpgrade = [&] {
        return options.IsQuiet() ||
               ShowMessageBox(nullptr, LoadResString(IDS_UPGRADE_INSTANCE_QUESTION),
                              LoadResString(IDS_QUESTION_CAPTION), MB_YESNO | MB_ICONINFORMATION) == IDYES;
    };
    inputs.olderVersionInstalled = [&](const std::wstring& package) {
        return IsOlderVersionInstalled(options, package);
    };
    std::optional<std::wstring> composed = ::BuildInstallCommandLine(inputs);
    if (!composed)
        return false;
    commandLine = std::move(*composed);
    return true;
}

int SetupApp::LaunchInstallerProcess(const std::wstring& commandLine)
{
    ui_.HidePreparing();
    DWORD childExitCode = 0;
    const InstallationChildMark mark(!UiEnabled);
    // The command line begins with a blank: the child finds no program name
    // in front of its options.
    if (!RunProcessAndWait(GetModulePath(), commandLine, &childExitCode, NORMAL_PRIORITY_CLASS, true)) {
        ShowErrorById(IDS_INSTALLER_NOT_STARTED, false);
        exitCode = 1;
        return 7;
    }
    exitCode = static_cast<int>(childExitCode);
    return 0;
}
