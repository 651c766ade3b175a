#pragma once
// The installation run's command line: parse msiexec-style options, report a
// bad one, and dispatch the run by its mode.

#include "session/options/InstallOptions.h"

#include <string>
#include <vector>

class DialogUi;

constexpr unsigned kErrorInvalidCommandLine = 0xE0000001;
constexpr unsigned kErrorInitApplication = 0xE0000002;
constexpr unsigned kErrorInternal = 0xE0000003;
constexpr unsigned kErrorWindowsTooOld = 0xE0000004;

struct MsiexecRunner {
    explicit MsiexecRunner(const std::vector<std::wstring>& tokens) : options(tokens) {}

    // Runs the command line in this process with the executable's own
    // resources, whichever language library was in use.
    int Run(const std::wstring& commandLine);

    InstallOptions options;
    // The installer dialogs of a run that shows them; none in tests of the
    // engine alone.
    DialogUi* dialogs = nullptr;
    // A start-up error goes to the debugger output instead of a box: the
    // bootstrapper that started this run shows no UI.
    bool quietStartup = false;

private:
    // The tokens of the last Run, which the options point at.
    std::vector<std::wstring> runTokens_;
};

// 0, or kErrorInvalidCommandLine; what was parsed before a bad token stays.
unsigned ParseMsiexecOptions(MsiexecRunner& runner);
int RunInstallCommand(MsiexecRunner& runner);
std::wstring GetStartupErrorText(unsigned code);
// 0, or kErrorWindowsTooOld after telling the user.
unsigned CheckWindowsVersion();
