/*
 * Starts an installation mode by choosing its session class; the rest of the run is the same for
 * all four modes and lies in StartInstallation.
 */
#include "session/InstallRunners.h"

#include "session/AdvertiseSession.h"
#include "session/MsiexecRunner.h"
#include "session/SequenceRunner.h"
#include "session/StartInstallation.h"

namespace {

template <class Session>
int StartWith(MsiexecRunner& runner)
{
    // Lives on this stack frame until StartInstallation has returned its exit code.
    Session session(runner.options);
    return StartInstallation(session, runner.dialogs);
}

}  // namespace

int RunInstallSequence(MsiexecRunner& runner)
{
    return StartWith<SequenceRunner>(runner);
}

int RunAdminSequence(MsiexecRunner& runner)
{
    return StartWith<AdminSequenceRunner>(runner);
}

int RunAdvertise(MsiexecRunner& runner)
{
    return StartWith<AdvertiseSession>(runner);
}

int RunUninstall(MsiexecRunner& runner)
{
    return StartWith<UninstallSequenceRunner>(runner);
}
