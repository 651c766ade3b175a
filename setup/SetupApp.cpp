/*
 * Shows one information box and reports exit code 1. HandleSpecialOptions handles nothing and
 * returns false, and the command line is stored but not read here.
 */
#include "setup/SetupApp.h"

#include "core/ErrorReports.h"
#include "core/ResourceModule.h"
#include "resources/StringIds.h"

#include <windows.h>

SetupApp::SetupApp(MsiexecRunner& runner, const wchar_t* commandLine) : runner(runner), commandLine(commandLine) {}

bool SetupApp::HandleSpecialOptions()
{
    return false;
}

int SetupApp::Run()
{
    std::wstring text = LoadStringResource(GetResourceModule(), IDS_BOOTSTRAPPER_NOT_BUILT);
    ::MessageBoxW(nullptr, text.c_str(), nullptr, MB_ICONINFORMATION);
    exitCode = 1;
    return exitCode;
}
