#pragma once
// The setup bootstrapper: the run of the executable when its command line
// names no package. It performs one one-shot option or the main sequence;
// its destruction cleans up what the run extracted.

#include "setup/app/SelfDeletingFile.h"
#include "setup/instances/InstanceOptions.h"
#include "setup/languages/LanguageManager.h"
#include "setup/options/BootstrapperOptions.h"
#include "setup/options/IniDocument.h"
#include "setup/options/SetupOptions.h"
#include "setup/package/SfxArchive.h"
#include "setup/prerequisites/Reboot.h"
#include "setup/ui/SetupUi.h"

#include <string>
#include <vector>

struct MsiexecRunner;

class SetupApp {
public:
    SetupApp(MsiexecRunner& runner, const wchar_t* commandLine);
    SetupApp(const SetupApp&) = delete;
    SetupApp& operator=(const SetupApp&) = delete;

    // True when a one-shot option was handled and the run is complete.
    bool HandleSpecialOptions();
    // 0 after a successful run, otherwise the code of the step that stopped it.
    int Run();

    // A cancelled step (14) ends with -1 and no message; every other code is
    // shown and ends with 1.
    void ReportErrorAndExit(int resultCode);
    int LoadIniDocument(IniDocument& document);

    MsiexecRunner& runner;
    int exitCode = 0;
    const wchar_t* commandLine;
    // What restarts the machine when a prerequisite needs it; tests put
    // their own here.
    SystemReboot* reboot = &productReboot_;

private:
    bool HasOption(int id) const;
    void ShowUsage();
    void ShowLanguages();
    void ExtractToFolder(const std::wstring& folder);
    void DeleteCompressedPackage();
    void ExtractCompressedPackage();
    void OpenPackageAt(const std::wstring& path);
    bool PrepareArchive();
    void ReadOptions(SetupOptions& options, IniDocument& document);
    // Asks Windows Installer only when the options name both codes: a run
    // without them has no use for msi.dll this early.
    void FindSamePackageInstalled(const GeneralOptions& general);
    bool StopsAsSecondInstance();
    bool VerifyArchiveMd5();
    bool CheckMinInstallerVersion(const SetupOptions& options);
    bool NeedsRelaunchFromTemp() const;
    bool RelaunchFromTemp();
    // 0 to go on, -1 when a dialog was cancelled.
    int SelectStartupLanguage(const SetupOptions& options);
    int SelectInstance(InstanceOptions& instances, const IniDocument& document);
    // 0 to go on; -1 when cancelled, rebooting or the session ends; 1 while
    // mandatory prerequisites are missing. Stored as the exit code too.
    int RunPrerequisites(SetupOptions& options);
    int ProcessPrerequisites(SetupOptions& options);

    // Extracts the MSI and runs the installation child; -1 when the user
    // declined an instance upgrade, an extraction result when that failed,
    // otherwise the exit code.
    int RunInstall(std::wstring& commandLine, const SetupOptions& options, const InstanceOptions& instances);
    // The same for a main package that is downloaded and verified first; 1
    // when that fails.
    int RunDownloadedInstall(std::wstring& commandLine, const SetupOptions& options, const InstanceOptions& instances);
    // False only when the user declined an instance upgrade.
    bool BuildInstallCommandLine(std::wstring& commandLine, const std::wstring& executablePath,
                                 const std::wstring& packagePath, const SetupOptions& options,
                                 const InstanceOptions& instances);
    // 0 when the child ran (its code is the exit code), 7 when it did not start.
    int LaunchInstallerProcess(const std::wstring& commandLine);

    // Members are destroyed bottom up: the UI closes first, then the
    // language library is freed, the temporary copy starts its delete
    // script, and the archive cleans up last.
    std::vector<ParsedOption> parsedOptions_;
    std::wstring passThrough_;
    SfxArchive archive_;
    SelfDeletingFile selfDelete_;
    LanguageManager languages_{&ui_, &archive_};
    SetupUi ui_;
    ProductReboot productReboot_;
    // Set by the prerequisites step when a reboot resumes the run.
    bool keepRunEntry_ = false;
    bool samePackageInstalled_ = false;
    std::wstring relatedProductCode_;
};
