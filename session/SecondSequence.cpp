#include "session/InstallSession.h"

#include "session/InstallRunners.h"

// The execute phase in a second process, with its pipe, is not built yet: the
// run says so, and the execute phase counts as not run.
bool InstallSession::RunSecondSequence()
{
    ReportEngineNotBuilt();
    return false;
}
