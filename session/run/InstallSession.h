#pragma once
// The base of every installation run: the options become Windows Installer
// logging and reboot properties, the package is opened in this process (its
// transforms applied to a temporary copy first) or the whole run is handed to
// the system's msiexec.exe, the execute-phase process refuses a package whose
// signer differs from the executable's, and the run learns whether it needs
// elevation.

#include "core/Handle.h"
#include "session/events/EventListener.h"
#include "session/msi/MsiLibrary.h"
#include "session/options/InstallOptions.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class EventBus;
class ExecutePhaseStarter;
class InstallerUiHandler;
class MsiSession;

// The exit code of a package refused for its signer: "This installation is
// forbidden by system policy."
constexpr UINT kPackageRejected = ERROR_INSTALL_PACKAGE_REJECTED;

// UI level none or basic, or an instance code: the run is msiexec.exe's alone.
bool HandsOverToMsiexec(const InstallOptions& options);

// The package file open for reading with read-only sharing: while it is held,
// nobody can change, replace or delete it. Empty when it cannot be opened.
UniqueFileHandle HoldPackageFile(const std::wstring& path);

class InstallSession : public EventListener {
public:
    // Switches logging on and sets the UI level and reboot properties the
    // options ask for.
    explicit InstallSession(InstallOptions& options);
    InstallSession(const InstallSession&) = delete;
    InstallSession& operator=(const InstallSession&) = delete;
    virtual ~InstallSession() = default;

    bool OnEvent(const EventMessage&) override { return false; }
    void UnsubscribeAll(EventBus&) override {}
    void SubscribeAll(EventBus&) override {}

    virtual int Run() = 0;
    // True when the package is open and the run goes on in this process.
    // Otherwise `lastResult` is the run's exit code: msiexec.exe's after a
    // hand-over, the installer's error after a failed open, kPackageRejected
    // after a refused signer.
    virtual bool Open();
    virtual std::wstring GetActionName() const { return L"INSTALL"; }
    // The properties of the execute-phase command line: none here.
    virtual void BuildPropertyList() {}

    // Needs `session`. The answer is also kept in `elevationRequired`.
    bool IsElevationRequired();
    // Whether the execute phase is started elevated, before the system's
    // version is asked.
    virtual bool ExecutePhaseNeedsElevation() { return session && IsElevationRequired(); }
    // A product code is never trusted; with an unsigned executable every
    // package is; otherwise only a package with the executable's signer.
    bool IsPackageSignerTrusted();

    void ApplyTransformsProperty();
    // Failures are silent: the package is installed without that transform.
    void ApplyTransform(const std::wstring& transform);
    // Once per run: the package is copied to a temporary file, which the run
    // opens from then on.
    bool CopyPackageForTransforms();

    void ShowPackageOpenError(const std::wstring& path, UINT code);
    void RunMsiexec();
    // The execute phase in a second process. False only when that process
    // could not be started (or the user refused its elevation); how it ended
    // is in `executePhaseResult`.
    bool RunSecondSequence();
    // The execute phase's command line, without the executable, into
    // `executeArguments`.
    void PrepareExecuteArguments();
    // `executeArguments` as the execute phase's command line after its
    // executable.
    std::wstring ExecuteCommandLine() const;
    // The execute phase's own properties and the features the user asked for.
    void AddSecondSequenceProperties();
    // Every property whose value differs from the package's default, among
    // them those the UI sequence of that table and its dialogs can set: the
    // sequence runners' property list.
    void BuildFullPropertyList(const std::wstring& uiSequence);
    // Only the execute phase's own properties.
    void AddExecuteProperties();
    // Without a value the session's current one is taken.
    void AddCommandLineProperty(const std::wstring& name, const std::optional<std::wstring>& value = std::nullopt);

    UniqueMsiHandle installHandle;
    UINT openResult = 0;
    UINT lastResult = 0;
    InstallOptions& options;
    // Set by the run's start-up once the package is open.
    MsiSession* session = nullptr;
    // Set by the run's start-up; neither is owned.
    EventBus* bus = nullptr;
    InstallerUiHandler* uiHandler = nullptr;
    // The execute phase's command line items, the names already considered
    // for it, the package's defaults and the execute phase's own properties.
    std::vector<std::wstring> executeArguments;
    std::set<std::wstring> listedNames;
    std::map<std::wstring, std::wstring> propertyDefaults;
    std::map<std::wstring, std::wstring> executeProperties;
    // 0 while the UI sequence is walked; above 0 once the walk is over or an
    // execute phase ran in this process.
    int walkCount = 0;
    // The execute-phase process's exit code once it has ended; 0 until then.
    DWORD executePhaseResult = 0;
    // The dialogs the execute phase had this process show.
    std::set<std::wstring> executePhaseDialogs;
    // How long an execute phase may take to end after its conversation
    // before it is ended by force; tests shorten it.
    DWORD executePhaseExitWaitMs = 30000;
    bool elevationRequired = false;
    bool allUsersTwo = false;
    // Starts the execute-phase process; tests replace it. Not owned.
    ExecutePhaseStarter* executePhaseStarter;

protected:
    // The system checks, replaced by tests. The signer's certificate is
    // appended to the bytes; the result is the installer's.
    virtual HRESULT GetFileSignerCertificate(std::vector<BYTE>& bytes, const std::wstring& path);
    // 0 when the folder opens for writing, else the system's error.
    virtual DWORD OpenFolderForWriting(const std::wstring& folder);

    // A refused signer ends the run with kPackageRejected; an execute phase
    // first tells its UI process that it is over, so that process never waits
    // for it in vain.
    void RefuseUntrustedPackage();

    // Held from before the signer check until the package is open.
    UniqueFileHandle packageHold;

private:
    void EnableLogging();
    void ApplyUiAndRebootOptions();
    bool IsAnyTargetFolderDenied();
    bool PackageSetsAllUsersTwo() const;
    void RecordPropertyDefaults();
    void AddUiSetProperties(const std::wstring& uiSequence);
};
