#pragma once
// The copy of one stored entry out of the package into its own file, through
// one fixed buffer whatever the entry's size.

#include "setup/ui/ProgressInterfaces.h"

#include <windows.h>

#include <cstdint>

inline constexpr std::uint32_t kEntryCopyChunk = 65536;

// Copies the bytes at the package position into the target and flushes it.
// Before each chunk a cancelled progress ends the copy; after each the bytes
// copied so far are reported. Done, Cancelled, OutOfMemory, or ReadError when
// a seek, read, write or the flush fails or any of them comes back short.
int CopyPackageBytes(HANDLE package, std::uint64_t position, std::uint64_t size, HANDLE target,
                     ProgressReporter* progress);
