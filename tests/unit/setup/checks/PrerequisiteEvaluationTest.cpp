/*
 * Checks how setup decides whether a prerequisite applies, is present or has to be obtained. The
 * first tests cover the system version and language conditions by themselves. The evaluation test
 * then combines them with searches of the registry and of a packaged program, and reads the state
 * and search results that EvaluatePrerequisite leaves in SetupOptions. The last test covers how a
 * prerequisite for the installer itself is recognised.
 */
#include "core/Handle.h"
#include "setup/checks/SystemRequirements.h"
#include "setup/options/SetupOptions.h"
#include "setup/package/ExtractionResults.h"
#include "setup/package/SfxArchive.h"
#include "tests/unit/PackageFixtures.h"
#include "tests/unit/SearchEvaluation.h"
#include "tests/unit/WorkFolder.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

// The test prefix runs 64-bit Windows 7, seen from a 32-bit process.
TEST(SystemRequirements, TheMinimumOfTheRunningPlatformCounts)
{
    // The table is written for these two values and means nothing on another system. Only the
    // third minimum counts here: 44 is met, 45 is not, and {46, 46, 44} passes although its first
    // two numbers are higher than 44.
    ASSERT_EQ(RunningPlatformKind(), 2);
    ASSERT_EQ(RunningOsVersionCode(), 44);
    const struct {
        int minWin9x, minWinNT, minWinNT64;
        bool met;
    } cases[] = {
        {0, 1, 2, true}, {0, 1, 44, true}, {0, 1, 45, false}, {46, 46, 44, true}, {0, 1, 46, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsOsAtLeast(c.minWin9x, c.minWinNT, c.minWinNT64), c.met)
            << c.minWin9x << " " << c.minWinNT << " " << c.minWinNT64;
}

TEST(SystemRequirements, TheLanguageListNamesTheSystemsLanguage)
{
    const LANGID system = ::GetSystemDefaultLangID();
    const std::wstring own = std::to_wstring(system);
    const std::wstring other = std::to_wstring(system == 1031 ? 1036 : 1031);
    // For a system language of 1033 the entry with 65536 added reads 66569, whose low 16 bits are
    // 1033 again, so it matches.
    const struct {
        std::wstring list;
        bool matches;
    } cases[] = {
        {L"", true},
        {own + L";", true},
        {other + L";" + own + L";", true},
        {L" " + own + L";", true},
        // Compared as 16-bit language ids.
        {std::to_wstring(system + 65536) + L";", true},
        {other + L";", false},
        // Only ids followed by ";" are read.
        {own, false},
        {other + L";" + own, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrereqLanguageMatches(c.list), c.matches) << ToNarrow(c.list);
}

Prerequisite Described(int kind, std::vector<SearchCriterion> searches)
{
    Prerequisite prerequisite;
    prerequisite.kind = kind;
    prerequisite.searches = std::move(searches);
    return prerequisite;
}

SearchCriterion Program(const wchar_t* arguments)
{
    SearchCriterion criterion = Criterion(kProgramSearch, L"check.exe");
    criterion.searchCmdLine = arguments;
    return criterion;
}

using PrerequisiteEvaluation = WorkFolder;

// The number of results shows how far the searches ran. With kAnyMustHold, {fails, holds, fails}
// gives 2, as the search stops at the first that holds. A prerequisite for another system or
// language gives 0, so its searches are not run at all.
TEST_F(PrerequisiteEvaluation, TheStateComesFromTheSystemTheLanguageAndTheSearches)
{
    const std::wstring key = L"Software\\PrerequisiteEvaluationTest";
    HKEY created = nullptr;
    // Created in the 64-bit view, which a 32-bit process does not see by default under
    // HKLM\Software. That is why the same search succeeds with the options "qx" and fails without
    // them.
    ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY,
                                nullptr, &created, nullptr),
              ERROR_SUCCESS);
    UniqueRegKey view64(created);
    // 4 bytes are the digit and its terminating null, at two bytes each.
    ASSERT_EQ(::RegSetValueExW(created, L"Only64", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"1"), 4), ERROR_SUCCESS);
    const SearchCriterion holds = Criterion(11, L"");
    const SearchCriterion fails = Criterion(kKeyExistsSearch, L"HKCU\\Software\\NoSuchPrerequisiteKey");
    const SearchCriterion only64 = Criterion(kValueExistsSearch, L"HKLM\\" + key + L"\\Only64");
    // The ";" is needed, since an id without one is not read and could not stand for another
    // language.
    const std::wstring otherLanguage = std::to_wstring(::GetSystemDefaultLangID() == 1031 ? 1036 : 1031) + L";";

    // A package that carries the program that exits with the code it is given.
    SfxArchive archive;
    // Opened once and lent to the cases by pointer, so it has to outlive the options made in the
    // loop.
    archive.SetPackagePath(PackageFixture(L"program"));
    archive.SetExtractionFolder(root);
    ASSERT_EQ(archive.Open(), ExtractionResult::Done);
    const struct {
        const char* what;
        Prerequisite prerequisite;
        bool withPackageFiles;
        int state;
        std::size_t results;
    } cases[] = {
        {"present", Described(kSetupFileSource, {holds}), false, kPrerequisitePresent, 1},
        {"no searches", Described(kUrlSource, {}), false, kPrerequisitePresent, 0},
        {"setup file", Described(kSetupFileSource, {holds, fails}), false, kPrerequisiteFromPackage, 2},
        {"download", Described(kUrlSource, {fails}), false, kPrerequisiteToDownload, 1},
        {"web site", Described(kOpenSiteSource, {fails}), false, kPrerequisiteOpenSite, 1},
        {"any of them", [&] {
             Prerequisite p = Described(kUrlSource, {fails, holds, fails});
             p.searchOperator = kAnyMustHold;
             return p;
         }(), false, kPrerequisitePresent, 2},
        {"other system", [&] {
             Prerequisite p = Described(kSetupFileSource, {holds});
             p.minWinNT64Ver = 46;
             return p;
         }(), false, kPrerequisiteNotApplicable, 0},
        {"other language", [&] {
             Prerequisite p = Described(kSetupFileSource, {holds});
             p.languageList = otherLanguage;
             return p;
         }(), false, kPrerequisiteNotApplicable, 0},
        {"64-bit view", [&] {
             Prerequisite p = Described(kSetupFileSource, {only64});
             p.options = L"qx";
             return p;
         }(), false, kPrerequisitePresent, 1},
        {"default view", Described(kSetupFileSource, {only64}), false, kPrerequisiteFromPackage, 1},
        {"program exits with 0", Described(kSetupFileSource, {Program(L"0")}), true, kPrerequisitePresent, 1},
        {"program exits with 3010", Described(kSetupFileSource, {Program(L"3010")}), true, kPrerequisiteFromPackage,
         1},
        {"program without the package reader", Described(kSetupFileSource, {Program(L"0")}), false,
         kPrerequisiteFromPackage, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetupOptions options;
        // The prerequisite under test sits at index 1 behind an untouched one, which shows that
        // the index is respected and that only the requested entry is evaluated.
        options.prerequisites = {Described(kSetupFileSource, {}), c.prerequisite};
        if (c.withPackageFiles)
            options.archive = &archive;
        EvaluatePrerequisite(1, options);
        EXPECT_EQ(options.prerequisites[1].state, c.state);
        EXPECT_EQ(options.prerequisites[1].searchResults.size(), c.results);
        EXPECT_EQ(options.prerequisites[0].state, kPrerequisiteNotEvaluated);
    }
    // A deleted key disappears only when its last handle is closed, so the handle goes first. The
    // deletion has to name the same 64-bit view.
    view64.Reset();
    ::RegDeleteKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), KEY_WOW64_64KEY, 0);
}

// Only the first search of a prerequisite is looked at, but any prerequisite in the list may be
// the one: the library is found in the second entry, yet not as a second search. Case is ignored.
// An entry that asks for system 46 is passed over on this system, whose code is 44.
TEST(InstallerPrerequisite, IsLookedForFirstAsTheSystemsInstallerLibrary)
{
    const SearchCriterion library = Criterion(kFileVersionSearch, L"[SystemFolder]msi.dll");
    const SearchCriterion otherCase = Criterion(kFileVersionSearch, L"[systemfolder]MSI.DLL");
    const SearchCriterion other = Criterion(kFileVersionSearch, L"[SystemFolder]msiexec.exe");
    Prerequisite otherSystem = Described(kSetupFileSource, {library});
    otherSystem.minWinNT64Ver = 46;
    const struct {
        const char* what;
        std::vector<Prerequisite> prerequisites;
        bool installer;
    } cases[] = {
        {"none", {}, false},
        {"first search", {Described(kSetupFileSource, {other}), Described(kUrlSource, {library, other})}, true},
        {"any case", {Described(kSetupFileSource, {otherCase})}, true},
        {"second search", {Described(kSetupFileSource, {other, library})}, false},
        {"no searches", {Described(kSetupFileSource, {})}, false},
        {"not for this system", {otherSystem}, false},
    };
    for (const auto& c : cases) {
        SetupOptions options;
        options.prerequisites = c.prerequisites;
        EXPECT_EQ(options.HasInstallerPrerequisite(), c.installer) << c.what;
    }
}

}  // namespace
