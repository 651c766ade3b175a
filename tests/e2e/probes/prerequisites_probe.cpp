// The setup program with a restart that only records itself: each reboot asked
// for appends a line to reboots.txt beside the executable, and the run goes on
// as it does when the restart fails to end the process.

#include "setup/app/ProgramEntry.h"
#include "setup/app/SetupApp.h"
#include "setup/prerequisites/Reboot.h"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::wstring BesideExecutable(const wchar_t* name)
{
    wchar_t path[MAX_PATH] = L"";
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.rfind(L'\\') + 1) + name;
}

class RecordingReboot final : public SystemReboot {
public:
    bool Reboot() override
    {
        std::ofstream record(std::filesystem::path(BesideExecutable(L"reboots.txt")), std::ios::app | std::ios::binary);
        record << "reboot\n";
        return true;
    }
};

class ProbePaths final : public EntryPaths {
public:
    int RunInstallation(MsiexecRunner& runner) override { return product_.RunInstallation(runner); }

    int RunBootstrapper(MsiexecRunner& runner, const wchar_t* commandLine) override
    {
        SetupApp app(runner, commandLine);
        app.reboot = &reboot_;
        if (!app.HandleSpecialOptions())
            app.Run();
        return app.exitCode;
    }

private:
    ProductEntryPaths product_;
    RecordingReboot reboot_;
};

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int)
{
    ProbePaths paths;
    return RunProgramEntry(commandLine, paths);
}
