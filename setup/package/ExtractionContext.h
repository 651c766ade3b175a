#pragma once
// The record handed to every call of the package's extraction library, one per
// archive. Its byte layout is shared with that library, so it is fixed here
// field by field for the 32-bit build.

#include "core/Handle.h"
#include "setup/ui/ProgressInterfaces.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>

// Units of the destination folder, its backslash and terminator included.
inline constexpr std::size_t kDestinationFolderUnits = 260;

#pragma pack(push, 4)
struct ExtractionContext {
    // Opened for reading with read sharing; the holder below owns it.
    HANDLE archiveHandle = nullptr;
    // Left to the library.
    std::uint32_t libraryField1 = 0;
    // Of the archive's data in that file: 0 for an archive in a file of its own.
    std::uint64_t archiveOffset = 0;
    std::uint64_t archiveSize = 0;
    // NUL-terminated, ending with a backslash.
    wchar_t destinationFolder[kDestinationFolderUnits] = {};
    std::uint32_t zero = 0;
    ProgressReporter* progress = nullptr;
    DiskSpacePrompt* diskSpace = nullptr;
    // Left to the library.
    std::uint32_t libraryField2 = 0;
    UniqueFileHandle archiveHolder;
};
#pragma pack(pop)

static_assert(sizeof(void*) == 4, "the library is a 32-bit module");
static_assert(offsetof(ExtractionContext, archiveHandle) == 0 && offsetof(ExtractionContext, archiveOffset) == 8 &&
              offsetof(ExtractionContext, archiveSize) == 16 && offsetof(ExtractionContext, destinationFolder) == 24 &&
              offsetof(ExtractionContext, zero) == 544 && offsetof(ExtractionContext, progress) == 548 &&
              offsetof(ExtractionContext, diskSpace) == 552 && offsetof(ExtractionContext, archiveHolder) == 560 &&
              sizeof(ExtractionContext) == 564,
              "the layout the extraction library reads");
