/*
 * Reads version numbers and product names from small fixture libraries, then checks which source
 * GetDllVersion prefers. The fixtures differ in having a version resource, a translation or an
 * export, so that each fallback is reached. They must lie beside the test executable, and the last
 * test depends on the system's own libraries.
 */
#include "core/PathText.h"
#include "core/SystemPaths.h"
#include "setup/system/DllVersions.h"
#include "setup/system/FileVersions.h"
#include "tests/NarrowText.h"

#include <gtest/gtest.h>

namespace {

// The fixture libraries are built beside the test executable.
std::wstring Beside(const wchar_t* name)
{
    // The full path matters for the DllVersions rows, because a bare name is searched for
    // elsewhere.
    return GetParentFolder(GetModuleFilePath()) + L'\\' + name;
}

TEST(FileVersions, NumbersComeFromTheFixedInformation)
{
    const struct {
        std::wstring file;
        // MAKELONG takes the low word first, so MAKELONG(0, 6) with MAKELONG(2180, 2900) is
        // version 6.0.2900.2180.
        DWORD error, mostSignificant, leastSignificant;
    } cases[] = {
        {Beside(L"versioned_fixture.dll"), 0, MAKELONG(0, 6), MAKELONG(2180, 2900)},
        {Beside(L"untranslated_fixture.dll"), 0, MAKELONG(5, 2), MAKELONG(1, 0)},
        {Beside(L"no such library.dll"), ERROR_FILE_NOT_FOUND, 0, 0},
    };
    for (const auto& c : cases) {
        // Starting from 1 proves that a failed call sets both numbers to 0 instead of leaving them
        // alone.
        DWORD mostSignificant = 1, leastSignificant = 1;
        EXPECT_EQ(GetFileVersionNumbers(c.file, mostSignificant, leastSignificant), c.error) << Narrow(c.file);
        EXPECT_EQ(mostSignificant, c.mostSignificant) << Narrow(c.file);
        EXPECT_EQ(leastSignificant, c.leastSignificant) << Narrow(c.file);
    }
    DWORD mostSignificant = 1, leastSignificant = 1;
    EXPECT_NE(GetFileVersionNumbers(Beside(L"unversioned_fixture.dll"), mostSignificant, leastSignificant), 0u);
    EXPECT_EQ(mostSignificant, 0u);
}

TEST(FileVersions, ProductNameIsReadInTheFirstTranslation)
{
    const struct {
        std::wstring file;
        bool found;
        std::wstring text;
    } cases[] = {
        {Beside(L"versioned_fixture.dll"), true, L"Fixture Suite"},
        {Beside(L"untranslated_fixture.dll"), true, L"Untranslated Product"},
        {Beside(L"unversioned_fixture.dll"), false, Beside(L"unversioned_fixture.dll")},
        {Beside(L"no such library.dll"), false, Beside(L"no such library.dll")},
    };
    for (const auto& c : cases) {
        // The same string carries the path in and the product name out. When no name is found it
        // must still hold the path, as the last two rows expect.
        std::wstring text = c.file;
        EXPECT_EQ(GetFileProductName(text), c.found) << Narrow(c.file);
        EXPECT_EQ(text, c.text) << Narrow(c.file);
    }
}

TEST(DllVersions, TheExportWinsOverTheVersionResource)
{
    // The first fixture's resource says 6.0 but 4.72 is expected, so that answer can't come from
    // the resource. The second gets its major number 2 from the high word of MAKELONG(5, 2).
    const struct {
        std::wstring name;
        bool found;
        DWORD major, minor;
    } cases[] = {
        {Beside(L"versioned_fixture.dll"), true, 4, 72},
        {Beside(L"untranslated_fixture.dll"), true, 2, 0},
        {Beside(L"unversioned_fixture.dll"), false, 0, 0},
        // A bare name is looked for in the system folder only, never beside the program.
        {L"versioned_fixture.dll", false, 0, 0},
    };
    for (const auto& c : cases) {
        DWORD major = 0, minor = 0;
        EXPECT_EQ(GetDllVersion(c.name, major, minor), c.found) << Narrow(c.name);
        EXPECT_EQ(major, c.major) << Narrow(c.name);
        EXPECT_EQ(minor, c.minor) << Narrow(c.name);
    }
}

TEST(DllVersions, SystemLibrariesAreRecentEnough)
{
    DWORD major = 0, minor = 0;
    EXPECT_TRUE(GetDllVersion(L"comctl32.dll", major, minor));
    EXPECT_GE(major, 5u);
    EXPECT_TRUE(IsComctl32Version580OrLater());
    EXPECT_TRUE(IsShellVersion5OrLater());
}

}  // namespace
