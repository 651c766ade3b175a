/*
 * Checks the version comparison on made-up systems and then the version read from the real one. In
 * exact mode only major and minor must match; otherwise the system must be at least the threshold.
 */
#include "core/WindowsVersion.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowsVersion, ThresholdsCompareMajorMinorServicePackThenBuild)
{
    // Fields run major, minor, build, service pack. The build of 0 in win2000sp4 is met by any
    // build, so 5.0.2195 is decided by its service pack: 3 fails and 4 passes.
    const WindowsVersionTest win2000sp4{5, 0, 0, 4}, xp{5, 1, 0, 0};
    struct Case {
        WindowsVersionTest system;
        WindowsVersionTest test;
        bool exact;
        bool expected;
    } cases[] = {
        {{5, 0, 2195, 3}, win2000sp4, false, false},
        {{5, 0, 2195, 4}, win2000sp4, false, true},
        {{5, 1, 2600, 0}, win2000sp4, false, true},
        {{4, 0, 1381, 6}, win2000sp4, false, false},
        {{6, 0, 6000, 0}, xp, true, false},
        {{6, 0, 6000, 0}, xp, false, true},
        {{5, 0, 2195, 1}, {5, 0, 0, 0}, true, true},
        {{6, 1, 7600, 0}, {6, 1, 7601, 0}, false, false},
        {{6, 1, 7601, 0}, {6, 1, 7601, 0}, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareWindowsVersion(c.system, c.test, c.exact), c.expected)
            << c.system.major << '.' << c.system.minor << '.' << c.system.build << " sp" << c.system.servicePackMajor;
}

TEST(WindowsVersion, TheTestPrefixIsWindows7Sp1)
{
    // Holds only where the system running the tests reports version 6.1.
    WindowsVersionTest read = ReadWindowsVersion();
    EXPECT_EQ(read.major, 6u);
    EXPECT_EQ(read.minor, 1u);
    EXPECT_TRUE(IsWindows2000SP4OrLater());
    EXPECT_TRUE(IsWindows7OrLater());
    EXPECT_FALSE(IsWindowsXP(true));
}

}  // namespace
