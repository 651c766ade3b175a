/*
 * Runs the search engine over tables of criteria and compares the verdict and the results. The
 * first test covers how criteria combine and where evaluation stops, with criteria that need no
 * preparation. The second runs a small program that exits with the code it is given. The
 * ProductSearch tests need real products, so the suite installs two packages before them and
 * removes both afterwards.
 */
#include "core/PathText.h"
#include "core/SystemLibrary.h"
#include "setup/Processes.h"
#include "tests/unit/MsiFixture.h"
#include "tests/unit/SearchEvaluation.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Criteria that need nothing on the machine.
const SearchCriterion kHolds = Criterion(11, L"");
// This criterion and the next name the same key, which must not exist under HKCU: the search for
// its presence then fails, and the search for its absence holds.
const SearchCriterion kFails = Criterion(kKeyExistsSearch, L"HKCU\\Software\\NoSuchSearchEngineKey");
const SearchCriterion kAbsent = Criterion(kKeyAbsentSearch, L"HKCU\\Software\\NoSuchSearchEngineKey");

TEST(SearchEngine, CriteriaCombineByTheOperatorAndStopOnceTheVerdictIsKnown)
{
    const struct {
        const char* what;
        std::vector<SearchCriterion> criteria;
        int searchOperator;
        bool verdict;
        // One flag for each criterion that ran, so the length shows where evaluation stopped. In
        // "all, the second fails" there are three criteria but only two flags, as the third no
        // longer matters. Operator 2 is neither of the named ones: it runs all three criteria and
        // still gives false.
        std::vector<bool> flags;
    } cases[] = {
        {"none, all", {}, kAllMustHold, true, {}},
        {"none, any", {}, kAnyMustHold, false, {}},
        {"none, other", {}, 2, false, {}},
        {"all hold", {kHolds, kAbsent, Criterion(-1, L"")}, kAllMustHold, true, {true, true, true}},
        {"all, the second fails", {kHolds, kFails, kHolds}, kAllMustHold, false, {true, false}},
        {"any, the second holds", {kFails, kAbsent, kFails}, kAnyMustHold, true, {false, true}},
        {"any, none holds", {kFails, kFails}, kAnyMustHold, false, {false, false}},
        {"other operator runs all", {kHolds, kFails, kHolds}, 2, false, {true, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts with four entries, more than any case has criteria, so a call that left old
        // results in the list would fail the comparison below.
        std::vector<SearchResult> results(4);
        EXPECT_EQ(EvaluateSearches(c.criteria, c.searchOperator, false, nullptr, results), c.verdict);
        std::vector<bool> flags;
        for (const SearchResult& result : results)
            flags.push_back(result.flag);
        EXPECT_EQ(flags, c.flags);
    }
}

TEST(SearchEngine, AProgramHoldsWhenItRunsAndExitsWithZero)
{
    PackageFiles packageFiles;
    packageFiles.files[L"check.exe"] = ExitCodeProgram();
    // This name is in the package but its path leads to no file. The name "not in the package.exe"
    // below covers the other failure, where the provider answers with an empty path.
    packageFiles.files[L"missing.exe"] = GetParentFolder(GetModuleFilePath()) + L"\\no such program.exe";
    ::SetEnvironmentVariableW(L"SEARCH_ENGINE_EXIT", L"0");
    const struct {
        const wchar_t* name;
        const wchar_t* arguments;
        // Only exit code 0 satisfies the search. Even 3010, the installer's code for success with
        // a restart needed, does not. The case with %SEARCH_ENGINE_EXIT% holds only if the
        // variable is expanded to 0 before the program reads its argument.
        bool satisfied;
    } cases[] = {
        {L"check.exe", L"0", true},
        {L"check.exe", L"3010", false},
        {L"check.exe", L"1", false},
        {L"check.exe", L"%SEARCH_ENGINE_EXIT%", true},
        {L"missing.exe", L"0", false},
        {L"not in the package.exe", L"0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(std::wstring(c.name) + L" " + c.arguments));
        SearchCriterion criterion = Criterion(kProgramSearch, c.name);
        criterion.searchCmdLine = c.arguments;
        EXPECT_EQ(Evaluate(criterion, false, &packageFiles).flag, c.satisfied);
    }
    ::SetEnvironmentVariableW(L"SEARCH_ENGINE_EXIT", nullptr);
    // Without the package's files there is no program to run.
    SearchCriterion criterion = Criterion(kProgramSearch, L"check.exe");
    criterion.searchCmdLine = L"0";
    EXPECT_FALSE(Evaluate(criterion).flag);
}

// These codes must match the ones in the two search-product packages: the cases look products up
// by them, and the teardown uninstalls by product code.
const std::wstring kUpgradeCode = L"{6B0F3C52-8E41-4D7A-A1C9-2F5E8D0B7A31}";
const std::wstring kFirstProduct = L"{6B0F3C52-8E41-4D7A-A1C9-2F5E8D0B7A32}";
const std::wstring kSecondProduct = L"{6B0F3C52-8E41-4D7A-A1C9-2F5E8D0B7A34}";

DWORD RunInstaller(const std::wstring& arguments)
{
    DWORD exitCode = 0;
    const std::wstring installer = GetSystemFolder() + L"\\msiexec.exe";
    // The /qn switch keeps the installer from showing any window, which would otherwise wait for a
    // user.
    EXPECT_TRUE(RunProcessAndWait(installer, L"\"" + installer + L"\" " + arguments + L" /qn", &exitCode));
    return exitCode;
}

// Two versions of one product under one upgrade code, installed into the
// test prefix for these tests and removed after them.
class ProductSearch : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Both versions have to be present together, since the searches by upgrade code expect to
        // find 1.2.3 and 2.0.1 at once.
        for (const wchar_t* package : {L"search-product-1.msi", L"search-product-2.msi"})
            ASSERT_EQ(RunInstaller(L"/i \"" + FixturePath(package) + L"\""), 0u) << Narrow(package);
    }

    static void TearDownTestSuite()
    {
        // An expectation, not an assertion, so that a failure to remove the first product does not
        // keep the second from being removed.
        for (const std::wstring& product : {kFirstProduct, kSecondProduct})
            EXPECT_EQ(RunInstaller(L"/x " + product), 0u) << Narrow(product);
    }
};

TEST_F(ProductSearch, InstalledVersionsByProductAndByUpgradeCode)
{
    const struct {
        int type;
        std::wstring code;
        const wchar_t* verMin;
        const wchar_t* verMax;
        // Lists what is installed under the code, whether or not it lies in the version range; the
        // range decides only the verdict. The first product with a minimum of 1.2.4 is still found
        // as 1.2.3, but the search fails. For an upgrade code one version in range is enough: up
        // to 1.5 holds through 1.2.3, while 1.3 to 1.9 misses both. The upper bound is inclusive,
        // as 2.0 to 2.0.1 accepts 2.0.1.
        std::vector<std::wstring> found;
        bool satisfied;
    } cases[] = {
        {kProductSearch, kFirstProduct, L"", L"", {L"1.2.3"}, true},
        {kProductSearch, kFirstProduct, L"1.2.4", L"", {L"1.2.3"}, false},
        {kProductSearch, kSecondProduct, L"2.0", L"2.0.1", {L"2.0.1"}, true},
        {kProductSearch, L"{6B0F3C52-8E41-4D7A-A1C9-2F5E8D0B7A3F}", L"", L"", {}, false},
        {kProductSearch, L"not a product code", L"", L"", {}, false},
        {kRelatedProductsSearch, kUpgradeCode, L"2.0", L"", {L"1.2.3", L"2.0.1"}, true},
        {kRelatedProductsSearch, kUpgradeCode, L"", L"1.5", {L"1.2.3", L"2.0.1"}, true},
        {kRelatedProductsSearch, kUpgradeCode, L"1.3", L"1.9", {L"1.2.3", L"2.0.1"}, false},
        {kRelatedProductsSearch, kFirstProduct, L"", L"", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.code + L" from " + c.verMin + L" to " + c.verMax));
        SearchResult result = Evaluate(Criterion(c.type, c.code, c.verMin, c.verMax));
        // Sorted so that the case does not depend on the order in which related products are
        // reported.
        std::sort(result.found.begin(), result.found.end());
        EXPECT_EQ(result.found, c.found);
        EXPECT_EQ(result.flag, c.satisfied);
    }
}

}  // namespace
