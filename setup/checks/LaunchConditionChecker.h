#pragma once
// The package's global launch conditions checked against the machine before
// anything is offered or installed. The first condition that is not met is
// reported in the current UI language and refuses the run.

#include "core/Administrator.h"
#include "core/WindowsVersion.h"
#include "setup/options/LaunchConditions.h"
#include "setup/ui/SetupUi.h"

#include <string>
#include <string_view>
#include <vector>

struct LaunchConditionChecker {
    LaunchConditionChecker(SetupUi& ui, bool quiet) : ui(ui), quiet(quiet) {}

    // Gives the product name and the title of a warning, and hides
    // "Preparing..." before one is shown.
    SetupUi& ui;
    // Warnings go to the debugger output instead of a box.
    bool quiet;
    LaunchConditions conditions;

    // The administrator test, and the addresses whose reachability shows a
    // working internet connection, tried in order. Tests put their own here:
    // the system under test always answers as an administrator, and no test
    // may reach beyond this machine.
    bool (*isAdministrator)() noexcept = IsAdministrator;
    std::vector<std::wstring> connectionEndpoints = {L"http://www.iana.org/", L"http://www.w3.org/",
                                                     L"http://www.ietf.org/"};
};

// Stores the conditions in the checker and checks them in order: false at
// the first that is not met, after its warning. A .NET, Acrobat Reader or
// XNA version that none of their tables names refuses without a warning.
bool CheckLaunchConditions(LaunchConditionChecker& checker, const LaunchConditions& conditions);

// Whether the system's release ships the DirectX that the name stands for, so
// that the registry, which keeps naming 9.0c there, is not asked: 10 from
// Windows Vista on, service pack or not, and 11 from Windows 7 on.
bool DirectXComesWithSystem(std::wstring_view name, const WindowsVersionTest& system);

// The string formatted with the product name and the argument, in a warning
// box captioned with the setup title, or on the debugger output in a quiet run.
void ReportLaunchConditionFailure(const LaunchConditionChecker& checker, unsigned stringId,
                                  std::wstring_view argument);
