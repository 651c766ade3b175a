#pragma once
// The package's extraction library: loaded by its full path in the extraction
// folder, reached only through its four exports, and shared by every archive
// of the process. Its calls for one archive run on one thread at a time.

#include "setup/package/ExtractionContext.h"
#include "setup/ui/SetupUi.h"

#include <cstdint>
#include <string>

// False when the library does not load or lacks one of its exports; a module
// held from an earlier load is freed first. Each success counts one user.
bool LoadExtractionDll(const std::wstring& path);
// Ends the library's work on the context while it is loaded, counts one user
// less (the library is freed when none is left) and closes the archive.
void UnloadExtractionDll(ExtractionContext& context);
bool ExtractionDllLoaded() noexcept;

// Opens the archive file into the context (a file that cannot be opened is
// handed on as the invalid handle, for the library to refuse), records the
// span and the destination with one trailing backslash, and gives the
// library's InitExtraction result: 0 when the archive is ready. A destination
// that does not fit the record is refused here, without calling the library.
int BeginExtraction(const std::wstring& archivePath, ExtractionContext& context, std::uint64_t offset,
                    std::uint64_t size, const std::wstring& destination);
// The bytes the archive will produce, in the units the library advances the
// progress by; 0 while the library is not loaded.
std::uint64_t GetTotalFilesSize(ExtractionContext& context);
// Unpacks the archive: Done, LibraryFailed or Cancelled.
int RunExtraction(const ProgressInterfaces& callbacks, ExtractionContext& context);
// Releases what the library took for the context, when it is loaded.
void EndExtraction(ExtractionContext& context);
