/*
 * Connects four installation modes with their session classes: each function builds its session on
 * the runner's options and passes it to StartInstallation. The session lives on the stack, so
 * nothing may refer to it after the call.
 */
#include "session/run/InstallRunners.h"

#include "session/run/AdvertiseSession.h"
#include "session/run/MsiexecRunner.h"
#include "session/run/SequenceRunner.h"
#include "session/run/StartInstallation.h"

namespace {

template <class Session>
int StartWith(MsiexecRunner& runner)
{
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
