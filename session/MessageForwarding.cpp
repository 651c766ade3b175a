#include "session/MessageForwarding.h"

// Forwarding is being built: every message is handled in this process.
int ForwardMessageToClient(PipeChannel&, const InstallOptions*, MSIHANDLE, bool& forwarded, UINT,
                           const std::wstring&, MSIHANDLE)
{
    forwarded = false;
    return 0;
}
