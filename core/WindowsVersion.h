#pragma once
// Tests of the running Windows version against fixed thresholds.

#include <cstdint>

struct WindowsVersionTest {
    std::uint32_t major;
    std::uint32_t minor;
    std::uint32_t build;
    std::uint32_t servicePackMajor;
};

// Exact: major and minor equal. Otherwise at least: major, minor, service pack
// and build compared in that order.
bool CompareWindowsVersion(const WindowsVersionTest& test, bool exact);
bool CompareWindowsVersion(const WindowsVersionTest& system, const WindowsVersionTest& test, bool exact);
WindowsVersionTest ReadWindowsVersion();

bool IsWindows2000();
bool IsWindows2000SP4OrLater();
bool IsWindowsXP(bool exact);
bool IsVistaOrLater();
bool IsWindows7OrLater();
