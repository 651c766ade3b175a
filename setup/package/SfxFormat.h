#pragma once
// The package appended to the setup executable: its stored entries, a file
// table that describes them, an external table that names files beside the
// executable, and a fixed trailer at the end. Numbers are little-endian.

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr std::uint32_t kSfxFormatVersion = 100;
// The magic is 10 letters, followed by two zero bytes in the trailer. The
// program holds them back to front only: a copy of the magic in its own image
// would be found in an executable that carries no package.
inline constexpr char kSfxMagicReversed[] = "XFSREMLOUQ";
inline constexpr std::size_t kSfxMagicLength = 10;
inline constexpr std::size_t kSfxMagicOffset = 64;
inline constexpr std::size_t kSfxDigestLength = 32;

struct SfxTrailer {
    std::uint32_t externalCount;
    std::uint32_t externalTableOffset;
    std::uint32_t fileCount;
    std::uint32_t version;
    // Where the trailer was written; the base delta corrects every other position.
    std::uint32_t storedPosition;
    std::uint32_t fileTableOffset;
    std::uint32_t dataStart;
    char digest[kSfxDigestLength];
    std::uint32_t flags;
    char magic[12];
};
static_assert(sizeof(SfxTrailer) == 76 && offsetof(SfxTrailer, magic) == kSfxMagicOffset);

enum SfxFlags : std::uint32_t {
    SfxFilesBeside = 0x01,
    SfxHasIni = 0x02,
    SfxCheckDigest = 0x04,
    SfxCompressedMain = 0x08,
    SfxExtractAllowed = 0x10,
    SfxLanguageChoice = 0x20,
    SfxCompressedBeside = 0x40,
    SfxPatch = 0x80,
};

// The file-table record as stored; the name follows it.
struct SfxFileRecord {
    std::uint32_t group;
    std::uint32_t type;
    std::uint32_t flags;
    std::uint32_t size;
    std::uint32_t offset;
    std::uint32_t nameLength;
};
static_assert(sizeof(SfxFileRecord) == 24);

// Bit of SfxFileRecord::flags: the file stays after the installation.
inline constexpr std::uint32_t kSfxEntryKeep = 0x01;

namespace SfxGroup {
inline constexpr std::uint32_t Ini = 0;
inline constexpr std::uint32_t Main = 1;
inline constexpr std::uint32_t ExtractionLibrary = 2;
inline constexpr std::uint32_t CompressedMain = 3;
inline constexpr std::uint32_t FirstPrerequisite = 100;
}  // namespace SfxGroup

namespace SfxType {
inline constexpr std::uint32_t Msi = 0;
inline constexpr std::uint32_t Cabinet = 1;
inline constexpr std::uint32_t Ini = 3;
inline constexpr std::uint32_t PrerequisiteSetup = 4;
inline constexpr std::uint32_t PackedJarArchive = 6;
inline constexpr std::uint32_t CompressedMain = 7;
inline constexpr std::uint32_t ExtractionLibrary = 8;
inline constexpr std::uint32_t ShownArchive = 9;
inline constexpr std::uint32_t ShownArchive2 = 10;
inline constexpr std::uint32_t SearchFile = 11;
inline constexpr std::uint32_t LanguageLibrary = 12;
}  // namespace SfxType

// Whether the magic's 10 letters start at the bytes.
bool IsSfxMagic(const void* bytes) noexcept;

// Types unpacked by the extraction library instead of copied.
bool IsCompressedType(std::uint32_t type) noexcept;

namespace SfxExternalKey {
inline constexpr std::uint32_t Msi = 0;
inline constexpr std::uint32_t Ini = 3;
inline constexpr std::uint32_t FurtherArchive = 6;
inline constexpr std::uint32_t MainArchive = 7;
}  // namespace SfxExternalKey

struct SfxFileEntry {
    SfxFileRecord record;
    std::wstring name;
    bool extracted = false;
    // This run made the file: one that was there before is never deleted.
    bool created = false;
};

struct SfxExternalEntry {
    std::wstring name;
    std::uint32_t key;
};

// What the archive deletes of its extracted entries when it is destroyed.
enum class SfxKeepMode : int {
    // Everything, except main files whose keep bit is set.
    Default = 0,
    // Main files stay.
    KeepMain = 1,
    // Main files and prerequisites stay.
    KeepMainAndPrerequisites = 2,
    // No clean-up by keep mode at all.
    KeepAll = 3,
    // Everything, keep bits ignored.
    DeleteAll = 4,
};

// Whether the clean-up by keep mode deletes this extracted entry.
bool IsDeletedAtCleanUp(const SfxFileEntry& entry, SfxKeepMode mode) noexcept;
