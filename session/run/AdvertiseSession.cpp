#include "session/run/AdvertiseSession.h"

namespace {

// Without a script file the installer takes the assignment in its place.
LPCWSTR AssignmentScript(bool perMachine)
{
    const ADVERTISEFLAGS assignment = perMachine ? ADVERTISEFLAGS_MACHINEASSIGN : ADVERTISEFLAGS_USERASSIGN;
    return reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(assignment));
}

}  // namespace

bool AdvertiseSession::Open()
{
    packageHold = HoldPackageFile(options.packagePath);
    if (IsPackageSignerTrusted())
        return true;
    RefuseUntrustedPackage();
    return false;
}

int AdvertiseSession::Run()
{
    if (!options.IsSecondSequence())
        return RunSecondSequence() ? 0 : 1;
    const std::wstring transforms = options.GetProperty(L"TRANSFORMS");
    return static_cast<int>(Msi().MsiAdvertiseProductW(options.packagePath.c_str(),
                                                        AssignmentScript(options.advertisePerMachine),
                                                        transforms.empty() ? nullptr : transforms.c_str(), 0));
}
