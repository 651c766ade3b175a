// Times the extraction of a package's stored entries as the bootstrapper does
// it: on the extraction worker, with the progress dialog up and its reports
// going to the dialog. Each run extracts into the folder afresh, and the
// archive deletes the files again when it goes. Prints the best time in
// seconds and the process's peak working set in bytes.

#include "setup/package/ExtractionResults.h"
#include "setup/package/SfxArchive.h"
#include "setup/ui/SetupUi.h"

#include <windows.h>

#include <commctrl.h>
#include <psapi.h>

#include <cstdio>
#include <cwchar>
#include <string>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 4) {
        std::fwprintf(stderr, L"usage: extract_bench <package> <extraction folder> <runs>\n");
        return 2;
    }
    const std::wstring package = argv[1];
    const std::wstring folder = argv[2];
    const unsigned long runs = std::wcstoul(argv[3], nullptr, 10);
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&classes);

    LARGE_INTEGER frequency;
    ::QueryPerformanceFrequency(&frequency);
    double best = 0;
    for (unsigned long run = 0; run < runs; ++run) {
        SfxArchive archive;
        archive.SetPackagePath(package);
        archive.SetExtractionFolder(folder);
        if (int result = archive.Open()) {
            std::fwprintf(stderr, L"extract_bench: %ls does not open: %d\n", package.c_str(), result);
            return 1;
        }
        SetupUi ui;
        LARGE_INTEGER start, end;
        ::QueryPerformanceCounter(&start);
        const int result = archive.ExtractAll(ui.GetProgress());
        ::QueryPerformanceCounter(&end);
        if (result != ExtractionResult::Done) {
            std::fwprintf(stderr, L"extract_bench: extraction failed: %d\n", result);
            return 1;
        }
        const double seconds = static_cast<double>(end.QuadPart - start.QuadPart) / frequency.QuadPart;
        if (run == 0 || seconds < best)
            best = seconds;
    }
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &memory, sizeof memory);
    std::printf("%.6f %llu\n", best, static_cast<unsigned long long>(memory.PeakWorkingSetSize));
    return 0;
}
