#include "setup/package/ExtractionJob.h"

#include "setup/package/DialogWorker.h"
#include "setup/package/ExtractionLibrary.h"
#include "setup/package/ExtractionResults.h"
#include "setup/package/LibraryProgress.h"
#include "setup/package/SfxArchive.h"

#include <utility>

ExtractionJob::ExtractionJob(SfxArchive& archive, std::vector<std::size_t> plainEntries, ExtractionJobItems items)
    : archive_(archive), plainEntries_(std::move(plainEntries)), items_(std::move(items))
{
}

bool ExtractionJob::DialogSpacePrompt::AskForSpace(const wchar_t* folder, std::uint64_t bytes)
{
    // The question comes with the dialog up, as the user can then also cancel there.
    if (HANDLE ready = std::exchange(job.readyEvent_, nullptr))
        ::WaitForSingleObject(ready, INFINITE);
    return inner->AskForSpace(folder, bytes);
}

int ExtractionJob::Run(const ProgressInterfaces& callbacks)
{
    callbacks_ = callbacks;
    if (callbacks.diskSpace) {
        spacePrompt_.inner = callbacks.diskSpace;
        callbacks_.diskSpace = &spacePrompt_;
    }
    const int result = RunBesideDialog(callbacks.reporter, readyEvent_, Worker, this, [this] {
        std::uint64_t total = archive_.SumEntrySizes(plainEntries_);
        for (const auto& item : items_)
            total += item->total;
        callbacks_.reporter->SetTotal(total);
    });
    failure_.RethrowIfFailed();
    return result;
}

DWORD WINAPI ExtractionJob::Worker(void* job) noexcept
{
    auto& self = *static_cast<ExtractionJob*>(job);
    const int result = self.failure_.Run(ExtractionResult::OutOfMemory, [&] { return self.Work(); });
    // The dialog would wait for its total, which a failed job never reaches
    // and a library may report short of even when it succeeded.
    if (self.callbacks_.reporter)
        self.callbacks_.reporter->Close();
    return static_cast<DWORD>(result);
}

int ExtractionJob::Work()
{
    for (std::size_t index : plainEntries_) {
        if (int result = archive_.ExtractEntry(index, callbacks_))
            return result;
    }
    for (const auto& item : items_) {
        if (int result = Unpack(*item))
            return result;
        archive_.MarkExtracted(static_cast<std::size_t>(item->entryIndex), item->embedded != 0);
    }
    return ExtractionResult::Done;
}

int ExtractionJob::Unpack(ExtractionJobItem& item)
{
    if (callbacks_.reporter)
        callbacks_.reporter->SetFileText(item.text.c_str());
    LibraryProgress progress(callbacks_);
    const int result = RunExtraction(progress.Interfaces(), item.context);
    EndExtraction(item.context);
    // The guard goes with this call; the library must not find it later.
    item.context.progress = nullptr;
    item.context.diskSpace = nullptr;
    progress.RethrowIfFailed();
    return result;
}
