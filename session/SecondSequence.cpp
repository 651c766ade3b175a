#include "session/InstallSession.h"

// The execute phase in a second process, with its pipe, is not built yet: it
// counts as not run.
bool InstallSession::RunSecondSequence()
{
    return false;
}
