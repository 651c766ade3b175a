#pragma once
// The copy of one stored entry out of the package into its own file, through
// one fixed buffer whatever the entry's size. A 1 MiB buffer makes a sixteenth
// of the system calls of a 64 KiB one and copies a gigabyte about a fifth
// faster under Wine; a cancel still takes effect within a millisecond or two.

#include "setup/ui/ProgressInterfaces.h"

#include <windows.h>

#include <cstdint>

inline constexpr std::uint32_t kEntryCopyChunk = 1024 * 1024;

// Copies the bytes at the package position into the target and flushes it.
// Before each chunk a cancelled progress ends the copy; after each the bytes
// copied so far are reported. Done, Cancelled, OutOfMemory, or ReadError when
// a seek, read, write or the flush fails or any of them comes back short.
int CopyPackageBytes(HANDLE package, std::uint64_t position, std::uint64_t size, HANDLE target,
                     ProgressReporter* progress);
