#include "setup/package/SfxFormat.h"

bool IsCompressedType(std::uint32_t type) noexcept
{
    return type == SfxType::PackedJarArchive || type == SfxType::CompressedMain || type == SfxType::ShownArchive ||
           type == SfxType::ShownArchive2;
}

bool IsDeletedAtCleanUp(const SfxFileEntry& entry, SfxKeepMode mode) noexcept
{
    const std::uint32_t group = entry.record.group;
    const bool main = group == SfxGroup::Main || group == SfxGroup::CompressedMain;
    const bool prerequisite = group >= SfxGroup::FirstPrerequisite;
    switch (mode) {
    case SfxKeepMode::Default:
        return !(main && (entry.record.flags & kSfxEntryKeep));
    case SfxKeepMode::KeepMain:
        return !main;
    case SfxKeepMode::KeepMainAndPrerequisites:
        return !main && !prerequisite;
    case SfxKeepMode::KeepAll:
        return false;
    case SfxKeepMode::DeleteAll:
        break;
    }
    return true;
}
