/*
 * Checks for which Windows versions a DirectX release counts as part of the system, judged by the
 * release name and version numbers alone.
 */
#include "setup/checks/LaunchConditionChecker.h"

#include "tests/NarrowText.h"

#include <gtest/gtest.h>

namespace {

TEST(DirectXCondition, TheReleasesThatShipTenAndElevenPassWithoutTheRegistry)
{
    constexpr WindowsVersionTest xpSp3{5, 1, 2600, 3}, vista{6, 0, 6000, 0}, vistaSp1{6, 0, 6001, 1},
        vistaSp2{6, 0, 6002, 2}, windows7{6, 1, 7601, 1}, windows10{10, 0, 19045, 0};
    // Service packs matter little here: "10" passes from Vista 6.0 without one, while "11" fails
    // on Vista SP2 and passes on 6.1. "9.0c" and "9.0d" fail even on newer systems.
    struct Case {
        const wchar_t* name;
        WindowsVersionTest system;
        bool comesWithIt;
    } cases[] = {
        {L"10", vista, true},     {L"10", vistaSp1, true},   {L"10", windows7, true},
        {L"10", windows10, true}, {L"10", xpSp3, false},     {L"11", vistaSp2, false},
        {L"11", windows7, true},  {L"11", windows10, true},  {L"9.0c", windows7, false},
        {L"9.0d", windows10, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DirectXComesWithSystem(c.name, c.system), c.comesWithIt)
            << Narrow(c.name) << " on " << c.system.major << "." << c.system.minor << " SP" << c.system.servicePackMajor;
}

}  // namespace
