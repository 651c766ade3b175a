/*
 * Reads the Windows version, keeps it in process-wide atomics and compares it with fixed
 * thresholds. The named tests go through the two-argument CompareWindowsVersion, which fills the
 * cache on first need and passes the version on to the three-argument comparison.
 */
#include "core/WindowsVersion.h"

#include <windows.h>

#include <atomic>

namespace {

// Filled on first use from any thread without a lock: every writer stores the
// same values.
std::atomic<std::uint32_t> cachedMajor{0}, cachedMinor{0}, cachedBuild{0}, cachedServicePack{0};

WindowsVersionTest CachedVersion()
{
    return {cachedMajor.load(), cachedMinor.load(), cachedBuild.load(), cachedServicePack.load()};
}

// All zeros stands for a version not read yet; after a failed read the cache stays in this state,
// so the next test asks the system again.
bool IsEmpty(const WindowsVersionTest& v)
{
    return v.major == 0 && v.minor == 0 && v.build == 0 && v.servicePackMajor == 0;
}

}  // namespace

// Asks the system on every call and refreshes the cache. On Windows 8.1 and later the answer of
// GetVersionExW depends on the program's manifest.
WindowsVersionTest ReadWindowsVersion()
{
    OSVERSIONINFOEXW extended{};
    extended.dwOSVersionInfoSize = sizeof extended;
    WindowsVersionTest read{};
    if (::GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&extended))) {
        read = {extended.dwMajorVersion, extended.dwMinorVersion, extended.dwBuildNumber, extended.wServicePackMajor};
    } else {
        // The shorter structure carries no service pack, so that field becomes 0; if this call
        // fails too, the result is all zeros.
        OSVERSIONINFOW plain{};
        plain.dwOSVersionInfoSize = sizeof plain;
        if (::GetVersionExW(&plain))
            read = {plain.dwMajorVersion, plain.dwMinorVersion, plain.dwBuildNumber, 0};
    }
    cachedMajor = read.major;
    cachedMinor = read.minor;
    cachedBuild = read.build;
    cachedServicePack = read.servicePackMajor;
    return read;
}

bool CompareWindowsVersion(const WindowsVersionTest& system, const WindowsVersionTest& test, bool exact)
{
    // Build and service pack play no part in an exact test.
    if (exact)
        return system.major == test.major && system.minor == test.minor;
    // The first field that differs decides, so later fields matter only between equal versions:
    // 6.0 passes a test for 5.1 although its minor number is lower.
    if (system.major != test.major)
        return system.major > test.major;
    if (system.minor != test.minor)
        return system.minor > test.minor;
    if (system.servicePackMajor != test.servicePackMajor)
        return system.servicePackMajor > test.servicePackMajor;
    return system.build >= test.build;
}

bool CompareWindowsVersion(const WindowsVersionTest& test, bool exact)
{
    WindowsVersionTest system = CachedVersion();
    if (IsEmpty(system))
        system = ReadWindowsVersion();
    return CompareWindowsVersion(system, test, exact);
}

bool IsWindows2000()
{
    return CompareWindowsVersion({5, 0, 0, 0}, true);
}

bool IsWindows2000SP4OrLater()
{
    // The fields are major, minor, build and service pack. 5.0 with service pack 3 fails, while
    // 5.1 without a service pack passes because its minor number already decides.
    return CompareWindowsVersion({5, 0, 0, 4}, false);
}

bool IsWindowsXP(bool exact)
{
    // Exact accepts 5.1 alone; otherwise 5.2 and 6.0 pass as well.
    return CompareWindowsVersion({5, 1, 0, 0}, exact);
}

bool IsVistaOrLater()
{
    return CompareWindowsVersion({6, 0, 0, 0}, false);
}

bool IsWindows7OrLater()
{
    return CompareWindowsVersion({6, 1, 0, 0}, false);
}
