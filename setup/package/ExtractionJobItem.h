#pragma once
// One compressed archive for the extraction job to unpack. An item owns its
// context: destroying it ends the library's work on that context and closes
// the archive, so items stay where they were made.

#include "setup/package/ExtractionContext.h"

#include <cstdint>
#include <string>

struct ExtractionJobItem {
    ExtractionJobItem() = default;
    ~ExtractionJobItem();
    ExtractionJobItem(const ExtractionJobItem&) = delete;
    ExtractionJobItem& operator=(const ExtractionJobItem&) = delete;

    // The package entry, -1 for an archive beside the executable.
    std::int32_t entryIndex = -1;
    // 1 for an archive embedded in the package file, 0 for one beside it:
    // only embedded archives are marked extracted.
    std::uint32_t embedded = 1;
    ExtractionContext context;
    // The library's size of the archive, 0 when not asked.
    std::uint64_t total = 0;
    // Shown as the current file while the archive is unpacked; mostly empty.
    std::wstring text;
};
