#include "session/run/InstallSession.h"

#include "core/ErrorReports.h"
#include "core/ResourceModule.h"
#include "resources/StringIds.h"
#include "session/execute/ExecutePhaseStarter.h"
#include "session/msi/MsiTexts.h"
#include "session/msi/TableQuery.h"
#include "session/run/MsiLogging.h"
#include "session/run/MsiexecHandOver.h"

bool HandsOverToMsiexec(const InstallOptions& options)
{
    return options.uiLevel <= 3 || !options.instanceCode.empty();
}

InstallSession::InstallSession(InstallOptions& options)
    : options(options), executePhaseStarter(&SystemExecutePhaseStarter())
{
    // Logging comes first so that the log already covers the opening of the package.
    EnableLogging();
    ApplyUiAndRebootOptions();
}

void InstallSession::EnableLogging()
{
    if (options.logModes == 0)
        return;
    const MsiLogSettings settings = MsiLogSettingsFor(options);
    Msi().MsiEnableLogW(settings.mode, options.logFile.c_str(), settings.attributes);
}

void InstallSession::ApplyUiAndRebootOptions()
{
    // Passive wins over quiet, and both override a /q level: /qf /passive ends at 3, not 5. Levels
    // 2 and 3 then make Open hand the run over.
    if (options.passive) {
        options.uiLevel = 3;
        options.SetProperty(L"REBOOTPROMPT", L"S");
    } else if (options.quiet) {
        options.uiLevel = 2;
    }
    if (options.noRestart)
        options.SetProperty(L"REBOOT", L"ReallySuppress");
    else if (options.forceRestart)
        options.SetProperty(L"REBOOT", L"Force");
    else if (options.promptRestart)
        options.SetProperty(L"REBOOTPROMPT", L"");
}

bool InstallSession::Open()
{
    if (HandsOverToMsiexec(options)) {
        RunMsiexec();
        return false;
    }
    const bool executePhase = options.IsSecondSequence();
    if (!executePhase)
        ApplyTransformsProperty();

    packageHold = HoldPackageFile(options.packagePath);
    if (executePhase && !IsPackageSignerTrusted()) {
        RefuseUntrustedPackage();
        return false;
    }
    MSIHANDLE install = 0;
    openResult = Msi().MsiOpenPackageW(options.packagePath.c_str(), &install);
    packageHold.Reset();
    if (openResult != ERROR_SUCCESS) {
        // An execute phase's box would outlive its UI process, which ends the
        // run through the package's fatal-error dialog instead.
        if (!executePhase)
            ShowPackageOpenError(options.packagePath, openResult);
        lastResult = openResult;
        return false;
    }
    installHandle.Reset(install);
    if (executePhase)
        ApplyTransformsProperty();

    if (!ReadSessionProperty(installHandle.Get(), L"LIMITUI").empty()) {
        installHandle.Reset();
        RunMsiexec();
        return false;
    }
    allUsersTwo = options.GetProperty(L"ALLUSERS") == L"2" || PackageSetsAllUsersTwo();
    return true;
}

bool InstallSession::PackageSetsAllUsersTwo() const
{
    UniqueMsiHandle database = OpenMsiDatabase(options.packagePath, MSIDBOPEN_READONLY);
    return database &&
           LookupTableValue(std::move(database), L"Property", L"Property", L"Value", L"ALLUSERS") == L"2";
}

void InstallSession::ShowPackageOpenError(const std::wstring& path, UINT code)
{
    std::wstring caption = LoadStringResource(GetResourceModule(), IDS_INSTALLER_CAPTION);
    if (UniqueMsiHandle database = OpenMsiDatabase(path, MSIDBOPEN_READONLY))
        caption = LookupTableValue(std::move(database), L"Property", L"Property", L"Value", L"ProductName");
    // The system's text alone does not say which file it means.
    const std::wstring text = path + L"\r\n" + GetWin32ErrorMessage(code);
    ::MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_ICONERROR);
}

void InstallSession::RunMsiexec()
{
    // The original tokens are passed, so changes the constructor made to the options do not reach
    // msiexec.exe.
    lastResult = RunSystemMsiexec(*options.arguments);
}
