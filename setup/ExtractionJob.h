#pragma once
// Extraction on a worker thread while the progress dialog runs modally on the
// caller's thread. The worker starts once the dialog is up and reaches it only
// through the progress interfaces.

#include "core/CallbackGuard.h"
#include "setup/SetupUi.h"

#include <windows.h>

#include <cstddef>
#include <vector>

class SfxArchive;

class ExtractionJob {
public:
    ExtractionJob(SfxArchive& archive, std::vector<std::size_t> plainEntries);

    // The worker's result: Done, or the first failing entry's own result. A
    // failure that escaped the worker is thrown again here, once it has ended.
    int Run(const ProgressInterfaces& callbacks);

private:
    static DWORD WINAPI Worker(void* job) noexcept;
    int Work();

    SfxArchive& archive_;
    std::vector<std::size_t> plainEntries_;
    ProgressInterfaces callbacks_{};
    HANDLE readyEvent_ = nullptr;
    CallbackFailure failure_;
};
