/*
 * Checks the mapping from raw Windows version facts to the numeric codes of setup. The facts are
 * built by hand, so no row depends on the system running the test. Small builders fill in the
 * facts for the 9x line, the NT line and NT systems that gave only the plain version record; one
 * table then pairs each set with its code.
 */
#include "setup/system/OsVersionCode.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    // Only printed when a row fails; it takes no part in the classification.
    const char* system;
    OsVersionFacts facts;
    OsVersionCode expected;
};

OsVersionFacts Windows9x(DWORD minor, DWORD build, const wchar_t* letter)
{
    // The build is passed whole, with the version in its high word: 0x04000457 holds 4.0 above and
    // 1111 (0x457) below.
    return {true, true, VER_PLATFORM_WIN32_WINDOWS, 4, minor, build, letter, 0, 0, false};
}

OsVersionFacts Nt(DWORD major, DWORD minor, WORD servicePack, BYTE productType = VER_NT_WORKSTATION,
                  bool wow64 = false)
{
    // The service pack is given as a number and the text stays empty, so these rows prove that the
    // number alone decides.
    return {true, true, VER_PLATFORM_WIN32_NT, major, minor, 1000, L"", servicePack, productType, wow64};
}

OsVersionFacts NotExtended(DWORD major, DWORD minor)
{
    // The text names a service pack but the number is 0. The rows expect the code without a
    // service pack, so XP gives 22 here and not 25.
    return {true, false, VER_PLATFORM_WIN32_NT, major, minor, 1000, L"Service Pack 3", 0, 0, false};
}

TEST(OsVersionCode, EveryReleaseAndServicePackHasItsCode)
{
    constexpr BYTE server = VER_NT_SERVER;
    // Service packs mostly add to a base code: 2000 is 17 and its SP3 is 20. A pack beyond the
    // known ones falls back to the base, as with 2000 SP5. Vista breaks the run, with 29, 30 and
    // then 41, as does its 64-bit form with 38, 39 and 42. The 6.0 servers have one code per word
    // size whatever the pack, and a domain controller counts as a server. Systems outside the
    // known list, and empty facts, give 45.
    const Case cases[] = {
        {"Win32s", {true, true, VER_PLATFORM_WIN32s, 3, 10, 0, L"", 0, 0, false}, 4},
        {"95", Windows9x(0, 0x040003B6, L" "), 4},
        {"95 letter C", Windows9x(0, 0x040003B6, L" C"), 6},
        {"95 build 1111", Windows9x(0, 0x04000457, L" B"), 5},
        {"98", Windows9x(10, 0x040A07CE, L" "), 7},
        {"98 A", Windows9x(10, 0x040A08AE, L" A "), 8},
        {"98 B", Windows9x(10, 0x040A08AE, L" B"), 8},
        {"Me", Windows9x(90, 0x045A0BB8, L" "), 9},
        {"9x 4.50", Windows9x(50, 0, L" "), 45},
        {"9x 5.0", {true, true, VER_PLATFORM_WIN32_WINDOWS, 5, 0, 0, L" ", 0, 0, false}, 45},
        {"NT 3.51 SP5", Nt(3, 51, 5), 15},
        {"NT 4.0", Nt(4, 0, 0), 10},
        {"NT 4.0 SP6", Nt(4, 0, 6), 16},
        {"NT 4.0 SP7", Nt(4, 0, 7), 10},
        {"NT 4.0 plain record", NotExtended(4, 0), 10},
        {"2000", Nt(5, 0, 0), 17},
        {"2000 SP3", Nt(5, 0, 3), 20},
        {"2000 SP4", Nt(5, 0, 4), 21},
        {"2000 SP5", Nt(5, 0, 5), 17},
        {"2000 plain record", NotExtended(5, 0), 17},
        {"XP", Nt(5, 1, 0), 22},
        {"XP SP3", Nt(5, 1, 3), 25},
        {"XP plain record", NotExtended(5, 1), 22},
        {"5.2 server", Nt(5, 2, 0, server), 26},
        {"5.2 server SP1", Nt(5, 2, 1, server), 27},
        {"5.2 server SP2", Nt(5, 2, 2, server), 28},
        {"5.2 server 64-bit SP2", Nt(5, 2, 2, server, true), 37},
        {"5.2 server 64-bit", Nt(5, 2, 0, server, true), 35},
        {"XP 64-bit", Nt(5, 2, 0, VER_NT_WORKSTATION, true), 32},
        {"XP 64-bit SP2", Nt(5, 2, 2, VER_NT_WORKSTATION, true), 34},
        {"5.3", Nt(5, 3, 0), 45},
        {"Vista", Nt(6, 0, 0), 29},
        {"Vista SP1", Nt(6, 0, 1), 30},
        {"Vista SP2", Nt(6, 0, 2), 41},
        {"Vista 64-bit", Nt(6, 0, 0, VER_NT_WORKSTATION, true), 38},
        {"Vista 64-bit SP1", Nt(6, 0, 1, VER_NT_WORKSTATION, true), 39},
        {"Vista 64-bit SP2", Nt(6, 0, 2, VER_NT_WORKSTATION, true), 42},
        {"6.0 server", Nt(6, 0, 2, server), 31},
        {"6.0 server 64-bit", Nt(6, 0, 0, server, true), 40},
        {"6.0 domain controller", Nt(6, 0, 0, VER_NT_DOMAIN_CONTROLLER), 31},
        {"7", Nt(6, 1, 0), 43},
        {"7 64-bit SP1", Nt(6, 1, 1, VER_NT_WORKSTATION, true), 44},
        {"6.1 server", Nt(6, 1, 1, server, true), 45},
        {"8", Nt(6, 2, 0), 45},
        {"10", Nt(10, 0, 0, VER_NT_WORKSTATION, true), 45},
        {"another platform", {true, true, 3, 6, 1, 0, L"", 0, VER_NT_WORKSTATION, false}, 45},
        {"unreadable", {}, 45},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyOsVersion(c.facts), c.expected) << c.system;
}

}  // namespace
