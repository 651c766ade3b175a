#pragma once
// Extraction on a worker thread while the progress dialog runs modally on the
// caller's thread: the plain entries are copied first, then the compressed
// archives are unpacked by the extraction library. The worker starts at once,
// while the dialog comes up (the copy need not wait for the window), and
// reaches it only through the progress interfaces; it waits for the dialog
// before it asks the user for disk space.

#include "core/CallbackGuard.h"
#include "setup/package/ExtractionJobItem.h"
#include "setup/ui/SetupUi.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class SfxArchive;

using ExtractionJobItems = std::vector<std::unique_ptr<ExtractionJobItem>>;

class ExtractionJob {
public:
    // Each archive that was unpacked is marked extracted on the archive.
    ExtractionJob(SfxArchive& archive, std::vector<std::size_t> plainEntries, ExtractionJobItems items = {});

    // The worker's result: Done, or the first failing step's own result. A
    // failure that escaped the worker is thrown again here, once it has ended.
    int Run(const ProgressInterfaces& callbacks);

private:
    struct DialogSpacePrompt final : DiskSpacePrompt {
        explicit DialogSpacePrompt(ExtractionJob& job) : job(job) {}
        bool PROGRESS_CALL AskForSpace(const wchar_t* folder, std::uint64_t bytes) override;

        ExtractionJob& job;
        DiskSpacePrompt* inner = nullptr;
    };

    static DWORD WINAPI Worker(void* job) noexcept;
    int Work();
    int Unpack(ExtractionJobItem& item);

    SfxArchive& archive_;
    std::vector<std::size_t> plainEntries_;
    ExtractionJobItems items_;
    ProgressInterfaces callbacks_{};
    HANDLE readyEvent_ = nullptr;
    DialogSpacePrompt spacePrompt_{*this};
    CallbackFailure failure_;
};
