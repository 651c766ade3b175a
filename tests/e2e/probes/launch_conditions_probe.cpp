// The main sequence's launch-condition step for the end-to-end tests:
// "Preparing...", then the checks of the conditions the command line names.
// The switches:
//   /quiet                 a quiet run
//   /not-admin             the administrator test answers no
//   /endpoint URL          an address of the connection check, in order;
//                          without one the check has no address to reach
//   KEY=VALUE              an entry of the GlobalLaunchConds section
// The run ends with exit code 0 whatever the checks say; when they let it go
// on, "launch conditions met" goes to the debugger output.
#include "core/Handle.h"
#include "resources/StringIds.h"
#include "setup/checks/LaunchConditionChecker.h"
#include "setup/options/IniDocument.h"
#include "setup/options/LaunchConditions.h"
#include "setup/ui/Messages.h"
#include "setup/ui/SetupUi.h"

#include <windows.h>

#include <shellapi.h>

#include <string>

namespace {

std::wstring OwnPath()
{
    wchar_t path[MAX_PATH] = L"";
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

bool NoAdministrator() noexcept
{
    return false;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    int count = 0;
    const UniqueLocalMemory arguments(::CommandLineToArgvW(::GetCommandLineW(), &count));
    wchar_t** argv = static_cast<wchar_t**>(arguments.Get());
    SetupUi ui;
    ui.packagePath = OwnPath();
    bool quiet = false;
    bool administrator = true;
    std::vector<std::wstring> endpoints;
    std::wstring section = L"[GlobalLaunchConds]\r\n";
    for (int i = 1; i < count; ++i) {
        const std::wstring argument = argv[i];
        if (argument == L"/quiet")
            quiet = true;
        else if (argument == L"/not-admin")
            administrator = false;
        else if (argument == L"/endpoint" && i + 1 < count)
            endpoints.push_back(argv[++i]);
        else
            section += argument + L"\r\n";
    }
    IniDocument document;
    ParseIniText(document, section);
    LaunchConditions conditions;
    ReadGlobalLaunchConds(document, conditions);

    UiEnabled = !quiet;
    ui.ShowPreparing(IDS_PREPARING);
    LaunchConditionChecker checker(ui, quiet);
    checker.connectionEndpoints = endpoints;
    if (!administrator)
        checker.isAdministrator = NoAdministrator;
    if (!CheckLaunchConditions(checker, conditions))
        return 0;
    ::OutputDebugStringW(L"launch conditions met");
    ui.HidePreparing();
    return 0;
}
