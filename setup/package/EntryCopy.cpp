/*
 * Copies a byte range from one open file to another in chunks, checking for a cancel and reporting
 * progress on the way. An early return leaves the target with what was written so far, for the
 * caller to deal with.
 */
#include "setup/package/EntryCopy.h"

#include "setup/package/ExtractionResults.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

// Sets the file pointer once; the reads then follow on from it, so nothing else may move the
// package handle during the copy.
bool Seek(HANDLE file, std::uint64_t position)
{
    LARGE_INTEGER distance;
    distance.QuadPart = static_cast<LONGLONG>(position);
    return ::SetFilePointerEx(file, distance, nullptr, FILE_BEGIN);
}

bool ReadExactly(HANDLE file, unsigned char* buffer, DWORD size)
{
    DWORD read = 0;
    // A read at the end of the file succeeds with fewer bytes, so the count has to be compared
    // too.
    return ::ReadFile(file, buffer, size, &read, nullptr) && read == size;
}

bool WriteExactly(HANDLE file, const unsigned char* buffer, DWORD size)
{
    DWORD written = 0;
    return ::WriteFile(file, buffer, size, &written, nullptr) && written == size;
}

}  // namespace

int CopyPackageBytes(HANDLE package, std::uint64_t position, std::uint64_t size, HANDLE target,
                     ProgressReporter* progress)
{
    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[kEntryCopyChunk]);
    if (!buffer)
        return ExtractionResult::OutOfMemory;
    if (!Seek(package, position))
        return ExtractionResult::ReadError;
    std::uint64_t copied = 0;
    while (copied < size) {
        if (progress && progress->IsCancelled())
            return ExtractionResult::Cancelled;
        // The minimum is taken in 64 bits before narrowing, so sizes above 4 GiB work. An entry of
        // 2.5 MiB goes as 1, 1 and 0.5 MiB.
        const auto chunk = static_cast<DWORD>(std::min<std::uint64_t>(size - copied, kEntryCopyChunk));
        if (!ReadExactly(package, buffer.get(), chunk) || !WriteExactly(target, buffer.get(), chunk))
            return ExtractionResult::ReadError;
        copied += chunk;
        if (progress)
            progress->Advance(copied);
    }
    // An empty entry reports once too, so a dialog waiting for its total ends.
    if (progress && size == 0)
        progress->Advance(0);
    return ::FlushFileBuffers(target) ? ExtractionResult::Done : ExtractionResult::ReadError;
}
