/*
 * Loads one shared copy of the extraction library and passes the calls for an archive through four
 * function pointers that are set and cleared together. A load has to come before BeginExtraction,
 * which fills the context the library reads; RunExtraction then unpacks from that context, and
 * EndExtraction and UnloadExtractionDll give it back. The module, the pointers and the user count
 * are shared by the whole process, while the state of one archive lives in its context.
 */
#include "setup/package/ExtractionLibrary.h"

#include "core/FolderTree.h"
#include "core/PathText.h"
#include "core/SystemLibrary.h"
#include "setup/package/ExtractionResults.h"

#include <algorithm>

namespace {

// The library's exports take the context and remove it from the stack themselves.
using ContextCall = int(WINAPI*)(ExtractionContext*);
using TotalSizeCall = std::uint64_t(WINAPI*)(ExtractionContext*);
using EndCall = void(WINAPI*)(ExtractionContext*);

// ExtractAllFiles' answers.
constexpr int kLibraryFailed = 3;
constexpr int kLibraryCancelled = 5;

struct ExtractionLibrary {
    UniqueModule module;
    ContextCall initExtraction = nullptr;
    TotalSizeCall getTotalFilesSize = nullptr;
    ContextCall extractAllFiles = nullptr;
    EndCall endExtraction = nullptr;
    int users = 0;

    // Leaves the user count alone, as loading and unloading keep it themselves. The pointers go
    // before the module, whose code they point into.
    void Clear() noexcept
    {
        initExtraction = nullptr;
        getTotalFilesSize = nullptr;
        extractAllFiles = nullptr;
        endExtraction = nullptr;
        module.Reset();
    }
};

ExtractionLibrary library;

}  // namespace

bool LoadExtractionDll(const std::wstring& path)
{
    library.Clear();
    UniqueModule module(::LoadLibraryW(path.c_str()));
    auto init = FindExport<ContextCall>(module.Get(), "InitExtraction");
    auto total = FindExport<TotalSizeCall>(module.Get(), "GetTotalFilesSize");
    auto extract = FindExport<ContextCall>(module.Get(), "ExtractAllFiles");
    auto end = FindExport<EndCall>(module.Get(), "EndExtraction");
    if (!init || !total || !extract || !end)
        return false;
    // Nothing is stored until all four exports are found, so one set pointer means the other three
    // are set too.
    library.module = std::move(module);
    library.initExtraction = init;
    library.getTotalFilesSize = total;
    library.extractAllFiles = extract;
    library.endExtraction = end;
    ++library.users;
    return true;
}

bool ExtractionDllLoaded() noexcept
{
    return static_cast<bool>(library.module);
}

void EndExtraction(ExtractionContext& context)
{
    if (library.endExtraction)
        library.endExtraction(&context);
}

void UnloadExtractionDll(ExtractionContext& context)
{
    // This must come before the library can be cleared: clearing drops the endExtraction pointer,
    // and the context could then no longer be ended.
    EndExtraction(context);
    // Items made after a failed load count no user: the count stays at 0, so
    // the next load is the only user again.
    library.users = std::max(library.users - 1, 0);
    if (library.users < 1)
        library.Clear();
    // The archive is closed after the library has ended its work on it. archiveHandle is a plain
    // copy of the holder's handle and would otherwise go on naming a closed one.
    context.archiveHolder.Reset();
    context.archiveHandle = nullptr;
}

int BeginExtraction(const std::wstring& archivePath, ExtractionContext& context, std::uint64_t offset,
                    std::uint64_t size, const std::wstring& destination)
{
    std::wstring folder = destination;
    AddBackslash(folder);
    // The record holds the folder with its terminator; a longer one would overrun it.
    if (folder.empty() || folder.size() >= kDestinationFolderUnits || !library.initExtraction)
        return ExtractionResult::LibraryFailed;
    context.archiveHolder.Reset(::CreateFileW(archivePath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    context.archiveHandle = context.archiveHolder.Get();
    context.archiveOffset = offset;
    context.archiveSize = size;
    // Zeroing the whole array first also supplies the terminator, as the copy brings none.
    std::fill(std::begin(context.destinationFolder), std::end(context.destinationFolder), L'\0');
    std::copy(folder.begin(), folder.end(), context.destinationFolder);
    return library.initExtraction(&context);
}

std::uint64_t GetTotalFilesSize(ExtractionContext& context)
{
    return library.getTotalFilesSize ? library.getTotalFilesSize(&context) : 0;
}

int RunExtraction(const ProgressInterfaces& callbacks, ExtractionContext& context)
{
    context.progress = callbacks.reporter;
    context.diskSpace = callbacks.diskSpace;
    // The folders were made when the item was built; this brings back any
    // removed since.
    CreateDirectoryTree(context.destinationFolder, false);
    if (!library.extractAllFiles)
        return ExtractionResult::LibraryFailed;
    // The library's 3 and 5 cannot be passed on as they are, since ExtractionResult uses those
    // numbers for OutOfMemory and Corrupted: 3 becomes 13 and 5 becomes 14. Other answers count as
    // Done.
    switch (library.extractAllFiles(&context)) {
    case kLibraryFailed:
        return ExtractionResult::LibraryFailed;
    case kLibraryCancelled:
        return ExtractionResult::Cancelled;
    default:
        return ExtractionResult::Done;
    }
}
