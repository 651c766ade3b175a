// Times the file digest of the package self-check: the best of several runs,
// measured inside the process so that the start of the process does not count.
// Prints the digest and the best time in seconds.

#include "setup/package/FileDigest.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <optional>
#include <string>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 4) {
        std::fwprintf(stderr, L"usage: md5_bench <file> <bytes to skip> <runs>\n");
        return 2;
    }
    const std::wstring path = argv[1];
    const auto skip = static_cast<std::uint32_t>(std::wcstoul(argv[2], nullptr, 10));
    const unsigned long runs = std::wcstoul(argv[3], nullptr, 10);

    LARGE_INTEGER frequency;
    ::QueryPerformanceFrequency(&frequency);
    std::optional<std::string> digest;
    double best = 0;
    for (unsigned long run = 0; run < runs; ++run) {
        LARGE_INTEGER start, end;
        ::QueryPerformanceCounter(&start);
        digest = ComputeFileMd5(path, skip);
        ::QueryPerformanceCounter(&end);
        if (!digest) {
            std::fwprintf(stderr, L"md5_bench: cannot open %ls\n", path.c_str());
            return 1;
        }
        const double seconds = static_cast<double>(end.QuadPart - start.QuadPart) / frequency.QuadPart;
        if (run == 0 || seconds < best)
            best = seconds;
    }
    std::printf("%s %.6f\n", digest ? digest->c_str() : "-", best);
    return 0;
}
