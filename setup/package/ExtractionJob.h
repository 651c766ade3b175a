#pragma once
// Extraction on a worker thread while the progress dialog runs modally on the
// caller's thread: the plain entries are copied first, then the compressed
// archives are unpacked by the extraction library. The worker starts once the
// dialog is up and reaches it only through the progress interfaces.

#include "core/CallbackGuard.h"
#include "setup/package/ExtractionJobItem.h"
#include "setup/ui/SetupUi.h"

#include <windows.h>

#include <cstddef>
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
    static DWORD WINAPI Worker(void* job) noexcept;
    int Work();
    int Unpack(ExtractionJobItem& item);

    SfxArchive& archive_;
    std::vector<std::size_t> plainEntries_;
    ExtractionJobItems items_;
    ProgressInterfaces callbacks_{};
    HANDLE readyEvent_ = nullptr;
    CallbackFailure failure_;
};
