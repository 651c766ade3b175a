#pragma once
// The disk space an installation needs per volume, with each volume's size and
// free space, for the volume lists of the dialogs.

#include <windows.h>
#include <msi.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct VolumeSpaceInfo {
    std::wstring volume;
    std::uint64_t totalBytes = 0;
    std::uint64_t freeBytes = 0;
    // In units of 512 bytes: the costs of the components on the volume.
    int requiredSpace = 0;
    UINT driveType = DRIVE_UNKNOWN;
};

// The attribute bits of a volume list control that admit each drive type.
constexpr DWORD kVolumesRemovable = 0x10000;
constexpr DWORD kVolumesFixed = 0x20000;
constexpr DWORD kVolumesRemote = 0x40000;
constexpr DWORD kVolumesCdRom = 0x80000;
constexpr DWORD kVolumesRamDisk = 0x100000;
constexpr DWORD kVolumesFloppy = 0x200000;

bool IsDriveTypeAdmitted(UINT driveType, DWORD attributes);
// The root folders of the logical drives, each with its backslash, in the system's order.
std::vector<std::wstring> LogicalDriveRoots();

// The state a feature or component is going to: its action state, or its
// installed state when no action is set.
inline INSTALLSTATE StateGoingTo(INSTALLSTATE installed, INSTALLSTATE action)
{
    return action == INSTALLSTATE_UNKNOWN ? installed : action;
}

// Drive text -> summed cost in units of 512 bytes, drives in lower case.
using DriveCosts = std::map<std::wstring, int>;

// The cost of each component, in the state it is going to, on the first drive
// it names; components without a cost add nothing.
DriveCosts SumComponentCosts(MSIHANDLE install, const std::vector<std::wstring>& components);

// The drives with costs first, then every other drive of the system with no
// cost; of each only when the attributes admit its type.
void ListVolumes(const DriveCosts& costs, DWORD attributes, std::vector<VolumeSpaceInfo>& volumes);
