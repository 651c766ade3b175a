/*
 * Answers yes-or-no questions about package data already in memory: whether bytes spell the magic,
 * how a type is unpacked, and whether an extracted entry is deleted.
 */
#include "setup/package/SfxFormat.h"

bool IsSfxMagic(const void* bytes) noexcept
{
    const auto* letters = static_cast<const char*>(bytes);
    // Byte i is matched with reversed letter 9 - i, so the caller must supply at least 10 readable
    // bytes.
    for (std::size_t i = 0; i < kSfxMagicLength; ++i)
        if (letters[i] != kSfxMagicReversed[kSfxMagicLength - 1 - i])
            return false;
    return true;
}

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
        // The keep bit counts for the two main groups only; on a prerequisite it changes nothing.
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
