// Reports what the program learns of the Windows version it runs on, and
// whether its taskbar progress works there, through its exit code.

#include "core/ComInitGuard.h"
#include "core/TaskbarProgress.h"
#include "core/WindowsVersion.h"
#include "setup/system/OsVersionCode.h"
#include "tests/e2e/probes/VersionProbeReport.h"

#include <windows.h>

namespace {

using namespace version_probe;

// The window is created without WS_VISIBLE and only gives the progress object something to attach
// to. Each capability that works adds one bit, so 0 means that neither did.
DWORD TaskbarReport()
{
    ComInitGuard com(COINIT_APARTMENTTHREADED);
    HWND window = ::CreateWindowExW(0, L"STATIC", L"version probe", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                    nullptr, ::GetModuleHandleW(nullptr), nullptr);
    DWORD report = 0;
    {
        // The inner block ends the progress object while its window still exists and COM is still
        // initialised.
        TaskbarProgress progress;
        progress.Attach(window);
        progress.total = 10;
        if (progress.HasList())
            report |= kTaskbarListCreated;
        // Clear runs only after SetValue(5), half of the total of 10, has succeeded, so one bit
        // covers both calls.
        if (progress.SetValue(5) && progress.Clear())
            report |= kTaskbarCallsSucceed;
    }
    ::DestroyWindow(window);
    return report;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    // Bits of the version code outside the mask are dropped before the flags are ORed in.
    DWORD report = static_cast<DWORD>(GetOsVersionCode()) & kReleaseCodeMask;
    const struct {
        bool holds;
        DWORD bit;
    } tests[] = {
        {IsWindows2000(), kIsWindows2000},
        {IsWindows2000SP4OrLater(), kIsWindows2000SP4OrLater},
        {IsWindowsXP(true), kIsWindowsXPExactly},
        {IsWindowsXP(false), kIsWindowsXPOrLater},
        {IsVistaOrLater(), kIsVistaOrLater},
        {IsWindows7OrLater(), kIsWindows7OrLater},
    };
    for (const auto& test : tests) {
        if (test.holds)
            report |= test.bit;
    }
    return static_cast<int>(report | TaskbarReport());
}
