#include "session/run/MsiexecRunner.h"

#include "core/CommandLine.h"
#include "core/ErrorReports.h"
#include "core/ResourceModule.h"
#include "core/WindowsVersion.h"
#include "resources/StringIds.h"
#include "session/run/InstallRunners.h"
#include "session/run/MsiexecHandOver.h"

#include <windows.h>

std::wstring GetStartupErrorText(unsigned code)
{
    switch (code) {
    case kErrorInvalidCommandLine: return LoadStringResource(GetResourceModule(), IDS_INVALID_COMMAND_LINE);
    case kErrorInitApplication: return LoadStringResource(GetResourceModule(), IDS_UNABLE_TO_INIT_APPLICATION);
    case kErrorInternal: return LoadStringResource(GetResourceModule(), IDS_INTERNAL_ERROR);
    default: return GetWin32ErrorMessage(code);
    }
}

unsigned CheckWindowsVersion()
{
    if (IsWindows2000SP4OrLater())
        return 0;
    std::wstring text = LoadStringResource(GetResourceModule(), IDS_WINDOWS_TOO_OLD);
    ::MessageBoxW(nullptr, text.c_str(), nullptr, MB_ICONERROR);
    return kErrorWindowsTooOld;
}

int RunInstallCommand(MsiexecRunner& runner)
{
    if (unsigned result = ParseMsiexecOptions(runner)) {
        std::wstring text = GetStartupErrorText(result);
        if (runner.quietStartup)
            ::OutputDebugStringW(text.c_str());
        else
            ::MessageBoxW(nullptr, text.c_str(), nullptr, MB_ICONERROR);
        return static_cast<int>(result);
    }
    switch (runner.options.mode) {
    case InstallMode::Install: return RunInstallSequence(runner);
    case InstallMode::Administrative: return RunAdminSequence(runner);
    case InstallMode::Advertise: return RunAdvertise(runner);
    case InstallMode::Uninstall: return RunUninstall(runner);
    case InstallMode::Repair: return static_cast<int>(RunSystemMsiexec(RepairAsReinstall(*runner.options.arguments)));
    case InstallMode::Patch:
    case InstallMode::Reinstall: return static_cast<int>(RunSystemMsiexec(*runner.options.arguments));
    }
    return 0;
}

int MsiexecRunner::Run(const std::wstring& commandLine)
{
    runTokens_.clear();
    SplitCommandLine(commandLine, runTokens_);
    options.Reset(runTokens_);
    // Set before the parse, because the text for a bad command line is loaded from this module.
    SetResourceModule(::GetModuleHandleW(nullptr));
    return RunInstallCommand(*this);
}
