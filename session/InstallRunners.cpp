#include "session/InstallRunners.h"

#include "core/ErrorReports.h"
#include "core/ResourceModule.h"
#include "resources/StringIds.h"
#include "session/AdvertiseSession.h"
#include "session/MsiexecRunner.h"

#include <windows.h>

namespace {

// Stands in for the sequence runners, which are not built yet: the package is
// opened, or the run handed to msiexec.exe, as the real runners do it.
class UnbuiltSequenceRunner final : public InstallSession {
public:
    using InstallSession::InstallSession;
    int Run() override { return ReportEngineNotBuilt(); }
};

// Stands in for the run's start-up, which is not built yet: a session that
// does not open ends the run with its own exit code.
template <class Session>
int OpenAndRun(MsiexecRunner& runner)
{
    Session session(runner.options);
    return session.Open() ? session.Run() : static_cast<int>(session.lastResult);
}

}  // namespace

int ReportEngineNotBuilt()
{
    std::wstring text = LoadStringResource(GetResourceModule(), IDS_ENGINE_NOT_BUILT);
    ::MessageBoxW(nullptr, text.c_str(), nullptr, MB_ICONINFORMATION);
    return ERROR_INSTALL_FAILURE;
}

int RunInstallSequence(MsiexecRunner& runner)
{
    return OpenAndRun<UnbuiltSequenceRunner>(runner);
}

int RunAdminSequence(MsiexecRunner& runner)
{
    return OpenAndRun<UnbuiltSequenceRunner>(runner);
}

int RunAdvertise(MsiexecRunner& runner)
{
    return OpenAndRun<AdvertiseSession>(runner);
}

int RunUninstall(MsiexecRunner& runner)
{
    return OpenAndRun<UnbuiltSequenceRunner>(runner);
}
