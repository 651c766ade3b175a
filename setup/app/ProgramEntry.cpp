#include "setup/app/ProgramEntry.h"

#include "core/ComInitGuard.h"
#include "core/CommandLine.h"
#include "core/ErrorReports.h"
#include "core/ExceptionHandling.h"
#include "dialogs/window/InstallerDialogUi.h"
#include "session/run/MsiexecRunner.h"
#include "setup/app/InstallationChildMark.h"
#include "setup/app/SetupApp.h"

#include <commctrl.h>

#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kInstallFailure = 1603;

void InitCommonControlClasses()
{
    INITCOMMONCONTROLSEX classes{};
    classes.dwSize = sizeof classes;
    classes.dwICC = ICC_BAR_CLASSES | ICC_DATE_CLASSES | ICC_USEREX_CLASSES | ICC_COOL_CLASSES | ICC_INTERNET_CLASSES;
    ::InitCommonControlsEx(&classes);
}

// Everything the process needs before either path runs, undone when the
// entry's body is left, normally or by an exception. RichEdit is loaded only
// where a RichEdit control is made.
class StartupGuard {
public:
    StartupGuard() { InitCommonControlClasses(); }

private:
    ComInitGuard com_{COINIT_APARTMENTTHREADED};
};

int RunChosenPath(const wchar_t* commandLine, EntryPaths& paths)
{
    StartupGuard startup;
    std::vector<std::wstring> arguments;
    SplitCommandLine(commandLine, arguments);
    MsiexecRunner runner(arguments);

    if (unsigned refused = CheckWindowsVersion())
        return static_cast<int>(refused);

    // Only to learn whether a package is named: such a run is an installation
    // whatever else the command line holds. So is the child a bootstrapper
    // started as one, whose bad command line must end it with its error.
    const std::optional<bool> childQuiet = TakeInstallationChildMark();
    ParseMsiexecOptions(runner);
    if (childQuiet || !runner.options.packagePath.empty()) {
        runner.quietStartup = childQuiet.value_or(false);
        SetFailureExitCode(kInstallFailure);
        runner.options.Reset(arguments);
        return paths.RunInstallation(runner);
    }
    return paths.RunBootstrapper(runner, commandLine);
}

}  // namespace

int ProductEntryPaths::RunInstallation(MsiexecRunner& runner)
{
    InstallerDialogUi dialogs;
    runner.dialogs = &dialogs;
    return RunInstallCommand(runner);
}

int ProductEntryPaths::RunBootstrapper(MsiexecRunner& runner, const wchar_t* commandLine)
{
    SetupApp app(runner, commandLine);
    if (!app.HandleSpecialOptions())
        app.Run();
    return app.exitCode;
}

int RunProgramEntry(const wchar_t* commandLine, EntryPaths& paths)
{
    InstallCrashTranslator();
    try {
        return RunChosenPath(commandLine ? commandLine : L"", paths);
    } catch (const Exception& failure) {
        failure.Report(nullptr);
    } catch (const std::exception& failure) {
        ReportStdException(failure, nullptr);
    }
    return FailureExitCode();
}
