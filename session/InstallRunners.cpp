#include "session/InstallRunners.h"

#include "core/ErrorReports.h"
#include "core/ResourceModule.h"
#include "resources/StringIds.h"

#include <windows.h>

namespace {

// The installation engine is not built yet: the run says so and fails.
int ReportNotBuilt()
{
    std::wstring text = LoadStringResource(GetResourceModule(), IDS_ENGINE_NOT_BUILT);
    ::MessageBoxW(nullptr, text.c_str(), nullptr, MB_ICONINFORMATION);
    return ERROR_INSTALL_FAILURE;
}

}  // namespace

int RunInstallSequence(MsiexecRunner&)
{
    return ReportNotBuilt();
}

int RunAdminSequence(MsiexecRunner&)
{
    return ReportNotBuilt();
}

int RunAdvertise(MsiexecRunner&)
{
    return ReportNotBuilt();
}

int RunUninstall(MsiexecRunner&)
{
    return ReportNotBuilt();
}
