/*
 * Advertises a product through one class used in two processes: in the UI process Run starts the
 * second process, and there the same Run, recognising its role by CLIENTPROCESSID, calls
 * MsiAdvertiseProductW. Open checks the signer in both.
 */
#include "session/run/AdvertiseSession.h"

#include "session/msi/TableQuery.h"

namespace {

// Without a script file the installer takes the assignment in its place.
LPCWSTR AssignmentScript(bool perMachine)
{
    const ADVERTISEFLAGS assignment = perMachine ? ADVERTISEFLAGS_MACHINEASSIGN : ADVERTISEFLAGS_USERASSIGN;
    // MsiAdvertiseProductW recognises these small integers in its script path argument, so the
    // result is never to be read as text.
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

bool AdvertiseSession::ExecutePhaseNeedsElevation()
{
    std::wstring allUsers = options.GetProperty(L"ALLUSERS");
    // A value from the command line wins: ALLUSERS=2 there gives no elevation, and the database is
    // not opened.
    if (allUsers.empty())
        if (UniqueMsiHandle database = OpenMsiDatabase(options.packagePath, MSIDBOPEN_READONLY))
            allUsers = LookupTableValue(std::move(database), L"Property", L"Property", L"Value", L"ALLUSERS");
    elevationRequired = allUsers == L"1";
    return elevationRequired;
}

int AdvertiseSession::Run()
{
    // A second process that could not be started gives 1; otherwise its exit code becomes this
    // run's.
    if (!options.IsSecondSequence())
        return RunSecondSequence() ? static_cast<int>(executePhaseResult) : 1;
    const std::wstring transforms = options.GetProperty(L"TRANSFORMS");
    return static_cast<int>(Msi().MsiAdvertiseProductW(options.packagePath.c_str(),
                                                        AssignmentScript(options.advertisePerMachine),
                                                        transforms.empty() ? nullptr : transforms.c_str(), 0));
}
