/*
 * Works out the space needed per volume and lists the volumes with their sizes. SumComponentCosts
 * adds up component costs by drive, and ListVolumes turns that map into entries, followed by the
 * system's remaining drives at cost 0. The two sources must name a drive alike, in lower case and
 * without a trailing backslash, or it would be listed twice.
 */
#include "session/msi/VolumeCosts.h"

#include "core/PathText.h"
#include "core/Text.h"
#include "session/msi/MsiLibrary.h"

#include <set>

namespace {

void AddVolume(std::vector<VolumeSpaceInfo>& volumes, const std::wstring& drive, DWORD attributes, int cost)
{
    // The drive functions expect a root with its backslash, while the entry keeps the text it was
    // given.
    std::wstring root = WithBackslash(NormalizedPath(drive));
    UINT type = ::GetDriveTypeW(root.c_str());
    if (!IsDriveTypeAdmitted(type, attributes))
        return;
    ULARGE_INTEGER free{}, total{};
    // A drive that cannot be asked, such as an empty CD drive, is still listed, with both sizes 0.
    if (!::GetDiskFreeSpaceExW(root.c_str(), &free, &total, nullptr))
        free.QuadPart = total.QuadPart = 0;
    volumes.push_back(VolumeSpaceInfo{drive, total.QuadPart, free.QuadPart, cost, type});
}

std::vector<std::wstring> LogicalDrives()
{
    std::vector<std::wstring> drives = LogicalDriveRoots();
    for (std::wstring& drive : drives)
        RemoveTrailingBackslashes(drive);
    return drives;
}

}  // namespace

std::vector<std::wstring> LogicalDriveRoots()
{
    DWORD length = ::GetLogicalDriveStringsW(0, nullptr);
    std::vector<wchar_t> buffer(length + 1);
    length = ::GetLogicalDriveStringsW(static_cast<DWORD>(buffer.size()), buffer.data());
    // A length that does not fit means the drive list grew between the two calls; it is given up,
    // not read cut off.
    if (length == 0 || length >= buffer.size())
        return {};
    std::vector<std::wstring> roots;
    SplitMultiString(buffer.data(), length, roots);
    return roots;
}

bool IsDriveTypeAdmitted(UINT driveType, DWORD attributes)
{
    switch (driveType) {
    case DRIVE_FIXED:
        return attributes & kVolumesFixed;
    case DRIVE_REMOVABLE:
        // Windows reports floppy drives as removable too, so either bit admits the drive.
        return attributes & (kVolumesRemovable | kVolumesFloppy);
    case DRIVE_REMOTE:
        return attributes & kVolumesRemote;
    case DRIVE_CDROM:
        return attributes & kVolumesCdRom;
    case DRIVE_RAMDISK:
        return attributes & kVolumesRamDisk;
    default:
        return false;
    }
}

DriveCosts SumComponentCosts(MSIHANDLE install, const std::vector<std::wstring>& components)
{
    DriveCosts costs;
    for (const std::wstring& component : components) {
        INSTALLSTATE installed = INSTALLSTATE_UNKNOWN, action = INSTALLSTATE_UNKNOWN;
        Msi().MsiGetComponentStateW(install, component.c_str(), &installed, &action);
        wchar_t drive[100] = L"";
        DWORD driveLength = 100;
        int cost = 0, temporaryCost = 0;
        UINT result = Msi().MsiEnumComponentCostsW(install, component.c_str(), 0, StateGoingTo(installed, action),
                                                   drive, &driveLength, &cost, &temporaryCost);
        if (result != ERROR_SUCCESS)
            continue;
        // The temporary cost counts only when the cost is 0: 0 and 300 add 300, but 500 and 300
        // add 500.
        costs[ToLower(drive)] += cost != 0 ? cost : temporaryCost;
    }
    return costs;
}

void ListVolumes(const DriveCosts& costs, DWORD attributes, std::vector<VolumeSpaceInfo>& volumes)
{
    std::set<std::wstring> listed;
    for (const auto& [drive, cost] : costs) {
        AddVolume(volumes, drive, attributes, cost);
        listed.insert(drive);
    }
    for (const std::wstring& drive : LogicalDrives())
        if (listed.insert(ToLower(drive)).second)
            AddVolume(volumes, drive, attributes, 0);
}
