#include "setup/app/SetupApp.h"

#include "core/FileExistence.h"
#include "core/PathText.h"
#include "core/SystemPaths.h"
#include "core/TempFiles.h"
#include "core/Text.h"
#include "core/TextFormat.h"
#include "resources/StringIds.h"
#include "setup/app/ModulePath.h"
#include "setup/app/RelaunchCommandLine.h"
#include "setup/app/SingleInstance.h"
#include "setup/checks/FileSearch.h"
#include "setup/checks/LaunchConditionChecker.h"
#include "setup/instances/InstanceDialog.h"
#include "setup/instances/ProductQueries.h"
#include "setup/languages/LanguageNames.h"
#include "setup/languages/StartupLanguage.h"
#include "setup/options/IniFile.h"
#include "setup/options/PathExpansion.h"
#include "setup/options/SetupFolder.h"
#include "setup/package/ExtractionResults.h"
#include "setup/package/FileDigest.h"
#include "setup/package/PackagePaths.h"
#include "setup/system/FileVersions.h"
#include "setup/system/Processes.h"
#include "setup/system/ResumeRunEntry.h"
#include "setup/system/Version.h"
#include "setup/ui/Messages.h"

#include <windows.h>

#include <optional>

namespace {

// Every run of the same package shares it, whatever its file is called.
constexpr wchar_t kMutexPrefix[] = L"Quolmer_";

// A minimum version that reads as zero is replaced by 2.0.0.0.
Version RequiredInstallerVersion(const SetupOptions& options)
{
    Version required(options.general.minWIVer);
    if (Version::IsZero(required))
        return Version(2, 0, 0, 0);
    return required;
}

}  // namespace

SetupApp::SetupApp(MsiexecRunner& runner, const wchar_t* commandLine) : runner(runner), commandLine(commandLine) {}

bool SetupApp::HasOption(int id) const
{
    return FindOption(parsedOptions_, id) != nullptr;
}

// Only the first match in this order is carried out: help given together with an extract option
// shows the usage and extracts nothing. False tells the caller to go on with Run.
bool SetupApp::HandleSpecialOptions()
{
    ParsedCommandLine parsed = ParseCommandLine(commandLine ? commandLine : L"");
    parsedOptions_ = std::move(parsed.options);
    passThrough_ = std::move(parsed.passThrough);

    if (HasOption(kHelpOption))
        ShowUsage();
    else if (HasOption(kListLanguagesOption))
        ShowLanguages();
    else if (const ParsedOption* extract = FindOption(parsedOptions_, kExtractOption))
        ExtractToFolder(extract->value);
    else if (HasOption(kExtractCompressedOption))
        ExtractCompressedPackage();
    else if (HasOption(kDeleteCompressedOption))
        DeleteCompressedPackage();
    else
        return false;
    return true;
}

// Cancelling is no error: it gives -1 without a message, while every other code is reported and
// gives 1.
void SetupApp::ReportErrorAndExit(int resultCode)
{
    if (resultCode == ExtractionResult::Cancelled) {
        exitCode = -1;
        return;
    }
    ReportSetupError(resultCode);
    exitCode = 1;
}

// The ini is read from the place inside the package that the archive reports, so the callers open
// the archive first.
int SetupApp::LoadIniDocument(IniDocument& document)
{
    IniLocation location = archive_.GetIniLocation();
    return LoadIniFromArchive(document, location.path, location.offset, static_cast<std::uint32_t>(location.size));
}

void SetupApp::ShowUsage()
{
    std::wstring name = GetExeBaseName();
    ShowMessageBox(nullptr, FormatTextById(IDS_USAGE, {name}), FormatTextById(IDS_OPTIONS_CAPTION, {name}),
                   MB_ICONINFORMATION);
}

void SetupApp::ShowLanguages()
{
    std::wstring caption = FormatTextById(IDS_LANGUAGES_CAPTION, {GetExeBaseName()});
    // Without a package only the built-in languages are listed.
    archive_.SetPackagePath(GetModulePath());
    archive_.Open();
    std::vector<std::wstring> lines;
    for (LANGID language : languages_.GetAllLanguages())
        lines.push_back(FormatLanguageLine(language));
    ShowMessageBox(nullptr, JoinStrings(L"\r\n", lines), caption, MB_ICONINFORMATION);
}

void SetupApp::OpenPackageAt(const std::wstring& path)
{
    archive_.SetPackagePath(path);
    ui_.packagePath = path;
    ui_.GetTitle(true);
}

void SetupApp::ExtractToFolder(const std::wstring& folder)
{
    OpenPackageAt(GetModulePath());
    // A relative folder names one below the current folder. A folder that is
    // not there (a device, a file, nothing at all) is refused: falling back
    // to another folder would write over what the user keeps there.
    const std::wstring absolute = folder.empty() ? folder : GetFullPath(folder);
    if (absolute.empty() || !FolderExists(absolute)) {
        ShowErrorText(FormatTextById(IDS_EXTRACT_FOLDER_MISSING, {folder}), false);
        exitCode = 1;
        return;
    }
    archive_.SetExtractionFolder(absolute);
    if (int opened = archive_.Open()) {
        ReportErrorAndExit(opened);
        return;
    }
    if ((archive_.Trailer().flags & (SfxExtractAllowed | SfxCompressedBeside)) == 0) {
        ShowErrorById(IDS_EXTRACT_NOT_ALLOWED, false);
        exitCode = 1;
        return;
    }
    int result = archive_.ExtractAll(ui_.GetProgress());
    archive_.keepMode = SfxKeepMode::KeepAll;
    if (result != ExtractionResult::Done)
        ReportErrorAndExit(result);
}

// The document is filled for the caller as well, since SelectInstance reads it later. The
// archive's extraction folder is replaced only when the options name one.
void SetupApp::ReadOptions(SetupOptions& options, IniDocument& document)
{
    LoadIniDocument(document);
    options.ReadAll(document);
    const std::wstring& folder = options.GetExtractionFolder();
    if (!folder.empty())
        archive_.SetExtractionFolder(folder);
    archive_.SetExtractionSubfolder(ExtractionSubfolderFromProductCode(options.general.defaultProdCode));
}

bool SetupApp::PrepareArchive()
{
    OpenPackageAt(GetModulePath());
    if (archive_.Open() != ExtractionResult::Done)
        return false;
    bool folderChosen = false;
    if (archive_.Trailer().flags & SfxHasIni) {
        SetupOptions options;
        IniDocument document;
        ReadOptions(options, document);
        archive_.keepMode = static_cast<SfxKeepMode>(options.general.keepFiles);
        archive_.pack200 = options.general.packJars;
        folderChosen = !options.GetExtractionFolder().empty();
    }
    // What /extractlzma keeps and /deletelzma removes lies in the package's
    // own folder, never loose in the temporary folder.
    if (!folderChosen)
        archive_.UsePackageFolder();
    return true;
}

void SetupApp::DeleteCompressedPackage()
{
    if (PrepareArchive())
        archive_.RemoveExtractionFolder();
    else
        exitCode = 1;
}

void SetupApp::ExtractCompressedPackage()
{
    if (!PrepareArchive()) {
        exitCode = 1;
        return;
    }
    // Has to follow PrepareArchive, which sets the mode from the ini.
    archive_.keepMode = SfxKeepMode::KeepAll;
    if (archive_.ExtractMsi(ExtractionCallbacks{}).result != ExtractionResult::Done)
        exitCode = 1;
}

int SetupApp::Run()
{
    const bool noUi = HasOption(kNoUiOption);
    const bool basicUi = HasOption(kBasicUiOption);
    // Nothing of a run asked to show no UI may appear, not even a package
    // that cannot be opened.
    if (noUi)
        UiEnabled = false;

    const ParsedOption* originalPath = FindOption(parsedOptions_, kOriginalPathOption);
    if (originalPath) {
        archive_.SetPackagePath(originalPath->value);
        SetSetupFolderText(GetDirectory(originalPath->value) + L"\\");
        // Only the copy a relaunch made deletes itself, never what the user started.
        if (IsRelaunchCopy(GetModulePath(), originalPath->value, GetTempPathWithBackslash()))
            selfDelete_.path = GetModulePath();
        ReplaceModulePath(originalPath->value);
    } else {
        archive_.SetPackagePath(GetModulePath());
    }
    ui_.packagePath = archive_.PackagePath();
    ui_.GetTitle(true);

    if (int opened = archive_.Open()) {
        ReportErrorAndExit(opened);
        return opened;
    }

    SetupOptions options;
    options.archive = &archive_;
    IniDocument document;
    const bool hasIni = (archive_.Trailer().flags & SfxHasIni) != 0;
    if (hasIni) {
        ReadOptions(options, document);
        FindSamePackageInstalled(options.general);
    }
    if (noUi)
        options.ForceQuiet();
    else if (basicUi)
        options.ForceBasicUi();
    UiEnabled = !options.IsQuiet();

    if (StopsAsSecondInstance())
        return 0;
    ui_.ShowPreparing(IDS_PREPARING);
    if (VerifyArchiveMd5() || CheckMinInstallerVersion(options)) {
        exitCode = 1;
        return 1;
    }
    if (!originalPath && NeedsRelaunchFromTemp())
        return RelaunchFromTemp() ? 1 : 0;

    if (int chosen = SelectStartupLanguage(options))
        return chosen;

    ui_.ShowPreparing(IDS_PREPARING);
    LaunchConditionChecker checker(ui_, options.IsQuiet());
    if (!CheckLaunchConditions(checker, options.launchConditions)) {
        exitCode = 1;
        return 1;
    }

    int result = RunPrerequisites(options);

    std::wstring childCommandLine = passThrough_;
    if (childCommandLine.empty())
        childCommandLine = ResolveSetupPath(options.general.mainAppCmdLine);
    InstanceOptions instances(childCommandLine);
    if (hasIni && result == 0)
        result = SelectInstance(instances, document);
    if (result == 0)
        result = RunInstall(childCommandLine, options, instances);

    if (!keepRunEntry_)
        RemoveResumeRunEntry(archive_.PackagePath());
    return result;
}

// Both codes are needed for the search; without them the fields keep their values. A match keeps
// RunInstall from changing the keep mode when the extraction or the installation fails.
void SetupApp::FindSamePackageInstalled(const GeneralOptions& general)
{
    if (general.packageCode.empty() || general.upgradeCode.empty())
        return;
    std::optional<std::wstring> related = FindRelatedProductByPackageCode(general.packageCode, general.upgradeCode);
    samePackageInstalled_ = related.has_value();
    relatedProductCode_ = related.value_or(std::wstring());
}

int SetupApp::SelectStartupLanguage(const SetupOptions& options)
{
    StartupLanguageRequest request;
    request.offered = (archive_.Trailer().flags & SfxLanguageChoice) != 0;
    request.quiet = options.IsQuiet();
    request.productCodes = options.general.productCode;
    if (const ParsedOption* exeLang = FindOption(parsedOptions_, kLanguageOption))
        request.exeLang = exeLang->value;
    return ::SelectStartupLanguage(languages_, ui_, request);
}

// Needs the document ReadOptions filled, so Run calls it only for a package with an ini.
int SetupApp::SelectInstance(InstanceOptions& instances, const IniDocument& document)
{
    CollectInstances(instances, document);
    return ::SelectInstance(instances, ui_);
}

// The mutex is created before the UI options are looked at, so a quiet or basic-UI run holds it
// too, though it is not stopped by another run.
bool SetupApp::StopsAsSecondInstance()
{
    CreateSingleInstanceMutex(kMutexPrefix + archive_.GetDigest());
    if (!AnotherInstanceRunning() || HasOption(kNoUiOption) || HasOption(kBasicUiOption))
        return false;
    // The files belong to the run that is still going.
    archive_.keepMode = SfxKeepMode::KeepAll;
    ShowErrorById(IDS_ANOTHER_INSTANCE, true);
    return true;
}

// True means the check failed and the run must end; a package without the flag is not checked.
bool SetupApp::VerifyArchiveMd5()
{
    if ((archive_.Trailer().flags & SfxCheckDigest) == 0)
        return false;
    ui_.ShowPreparing(IDS_CHECKING_INTEGRITY);
    if (FileMd5Matches(archive_.PackagePath(), archive_.GetDigest(), sizeof(SfxTrailer)))
        return false;
    ui_.HidePreparing();
    ShowErrorById(IDS_ARCHIVE_CORRUPTED, false);
    return true;
}

// True means the run must end. With 3.1 required, an installed 3.1 or 5.0 passes and 3.0 does not.
bool SetupApp::CheckMinInstallerVersion(const SetupOptions& options)
{
    Version required = RequiredInstallerVersion(options);
    if (Version::Compare(GetMsiDllVersion(), required) >= 0)
        return false;
    // A Windows Installer prerequisite will bring the newer version.
    if ((archive_.Trailer().flags & SfxHasIni) != 0 && options.HasInstallerPrerequisite())
        return false;
    std::wstring product = archive_.PackagePath();
    GetFileProductName(product);
    ui_.HidePreparing();
    ShowErrorText(FormatTextById(IDS_INSTALLER_TOO_OLD, {product, Version::ToString(required)}), false);
    return true;
}

// Only a package with files beside it is relaunched; one without them runs from where it is.
bool SetupApp::NeedsRelaunchFromTemp() const
{
    return (archive_.Trailer().flags & SfxFilesBeside) != 0 && IsOnRemovableDrive(GetModulePath());
}

// True means failure, with exitCode already set; false means the copy has run and ended.
bool SetupApp::RelaunchFromTemp()
{
    const std::wstring& original = GetModulePath();
    std::wstring target = GetTempPathWithBackslash() + GetFileName(original);
    // CopyFileW cannot overwrite a read-only or hidden file, which an earlier copy from read-only
    // media may be.
    if (FileExists(target))
        ::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!::CopyFileW(original.c_str(), target.c_str(), FALSE)) {
        exitCode = 1;
        return true;
    }
    ui_.HidePreparing();
    // The copy takes the mutex of this package itself.
    CloseSingleInstanceMutex();
    // The call waits for the copy to end, and the copy gets the original's path so that it can
    // find the package.
    if (!RunProcessAndWait(target, RelaunchCommandLine(target, original, parsedOptions_, passThrough_), nullptr,
                           NORMAL_PRIORITY_CLASS)) {
        exitCode = 1;
        return true;
    }
    return false;
}
