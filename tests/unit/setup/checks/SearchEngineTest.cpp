/*
 * Runs whole searches, from the criterion to the verdict, against things the tests provide
 * themselves: criteria with a fixed outcome, a program that exits with a given code, a file type
 * served over DDE and two installed MSI packages. The first test covers how several verdicts are
 * combined by EvaluateSearches; the others pass single criteria through Evaluate. Programs are
 * looked up by name in a PackageFiles map, which leads to the real path on disk. The DDE
 * registration and the installed products change state outside the process, so a destructor and
 * the suite's teardown take them back.
 */
#include "core/Handle.h"
#include "core/PathText.h"
#include "core/TempFiles.h"
#include "tests/unit/MsiFixture.h"
#include "tests/unit/SearchEvaluation.h"

#include <windows.h>

#include <ddeml.h>
#include <shlwapi.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Criteria that need nothing on the machine.
const SearchCriterion kHolds = Criterion(11, L"");
// This and kAbsent ask about the same key, which these tests do not create: one needs it to be
// there and fails, the other needs it to be missing and holds.
const SearchCriterion kFails = Criterion(kKeyExistsSearch, L"HKCU\\Software\\NoSuchSearchEngineKey");
const SearchCriterion kAbsent = Criterion(kKeyAbsentSearch, L"HKCU\\Software\\NoSuchSearchEngineKey");

TEST(SearchEngine, CriteriaCombineByTheOperatorAndStopOnceTheVerdictIsKnown)
{
    const struct {
        const char* what;
        std::vector<SearchCriterion> criteria;
        int searchOperator;
        bool verdict;
        // One entry for each criterion that was run, so a list shorter than the criteria shows
        // where the evaluation stopped.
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
        // Starts with four stale entries: EvaluateSearches has to replace the contents, since the
        // cases without criteria expect an empty list.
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
    // The package knows this name, but the path behind it leads to no file. The last case below is
    // the other kind of failure, a name the map does not have.
    packageFiles.files[L"missing.exe"] = GetParentFolder(GetModuleFilePath()) + L"\\no such program.exe";
    ::SetEnvironmentVariableW(L"SEARCH_ENGINE_EXIT", L"0");
    // The program exits with the number in its arguments, and anything but 0 fails. The case with
    // the variable holds only if %SEARCH_ENGINE_EXIT% is expanded to 0 before the program starts.
    const struct {
        const wchar_t* name;
        const wchar_t* arguments;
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
        SCOPED_TRACE(ToNarrow(std::wstring(c.name) + L" " + c.arguments));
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

// A file type opened through a DDE conversation with a program that is
// already running: the shell starts no process for it. This test serves the
// conversation itself while it lives.
class ServedFileType {
public:
    // The extension leads to the file type, and its ddeexec key names the service and topic the
    // shell connects to. The service name registered here must be the same as the application
    // value, or the shell would not find this server.
    ServedFileType()
    {
        SetDefault(L".searchdde", L"SearchDdeFile");
        SetDefault(L"SearchDdeFile\\shell\\open\\command", L"\"" + ExitCodeProgram() + L"\" 0");
        SetDefault(L"SearchDdeFile\\shell\\open\\ddeexec", L"[open(\"%1\")]");
        SetDefault(L"SearchDdeFile\\shell\\open\\ddeexec\\application", L"SearchEngineTest");
        SetDefault(L"SearchDdeFile\\shell\\open\\ddeexec\\topic", L"System");
        EXPECT_EQ(::DdeInitializeW(&instance_, Serve, APPCLASS_STANDARD, 0), static_cast<UINT>(DMLERR_NO_ERROR));
        service_ = ::DdeCreateStringHandleW(instance_, L"SearchEngineTest", CP_WINUNICODE);
        EXPECT_TRUE(::DdeNameService(instance_, service_, nullptr, DNS_REGISTER));
    }
    // The service name and its string handle belong to the DDE instance, so they are released
    // before DdeUninitialize ends it.
    ~ServedFileType()
    {
        ::DdeNameService(instance_, service_, nullptr, DNS_UNREGISTER);
        ::DdeFreeStringHandle(instance_, service_);
        ::DdeUninitialize(instance_);
        ::SHDeleteKeyW(HKEY_CLASSES_ROOT, L".searchdde");
        ::SHDeleteKeyW(HKEY_CLASSES_ROOT, L"SearchDdeFile");
    }

    // Static because the callback Serve receives no pointer to the object.
    static inline int executes = 0;

private:
    // A null value name writes the key's default value, where the shell looks for these settings.
    // Missing parent keys are created along the way.
    static void SetDefault(const std::wstring& path, const std::wstring& value)
    {
        HKEY key = nullptr;
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                                    nullptr),
                  ERROR_SUCCESS);
        UniqueRegKey owner(key);
        ::RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                         static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    }

    // Accepts a connection without looking at its service or topic, counts each command and
    // acknowledges it with DDE_FACK, so that the shell takes the file as opened. Other
    // transactions get no answer.
    static HDDEDATA CALLBACK Serve(UINT type, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) noexcept
    {
        if (type == XTYP_CONNECT)
            return reinterpret_cast<HDDEDATA>(TRUE);
        if (type == XTYP_EXECUTE) {
            ++executes;
            return reinterpret_cast<HDDEDATA>(DDE_FACK);
        }
        return nullptr;
    }

    // Must be 0 when DdeInitializeW is called; another value would stand for an instance that is
    // already initialized.
    DWORD instance_ = 0;
    HSZ service_ = nullptr;
};

// The shell opens the file, but no process comes back whose exit code could tell.
TEST(SearchEngine, AProgramStartedWithoutAProcessDoesNotHold)
{
    // The file stays empty. The braces below close its handle at once, because it is opened
    // without sharing and the shell could not open it otherwise.
    const std::wstring file = GetTempPathWithBackslash() + L"search engine test.searchdde";
    { UniqueFileHandle created(::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr)); }
    PackageFiles packageFiles;
    packageFiles.files[L"document.searchdde"] = file;
    {
        // The file type exists only inside this block and is gone before the file is deleted.
        ServedFileType served;
        EXPECT_FALSE(Evaluate(Criterion(kProgramSearch, L"document.searchdde"), false, &packageFiles).flag);
        // Shows that the shell did open the file: the search failed for want of a process, not
        // because nothing was started.
        EXPECT_EQ(ServedFileType::executes, 1);
    }
    ::DeleteFileW(file.c_str());
}

// Shared by both packages, while each has its own product code. A product code used in its place
// finds nothing, as the last case of the product test shows.
const std::wstring kUpgradeCode = L"{6B0F3C52-8E41-4D7A-A1C9-2F5E8D0B7A31}";
const std::wstring kFirstProduct = L"{6B0F3C52-8E41-4D7A-A1C9-2F5E8D0B7A32}";
const std::wstring kSecondProduct = L"{6B0F3C52-8E41-4D7A-A1C9-2F5E8D0B7A34}";

// Two versions of one product under one upgrade code, installed into the
// test prefix for these tests and removed after them.
class ProductSearch : public testing::Test {
protected:
    // Runs once for the whole suite. /qn keeps msiexec from showing any window, and a failed
    // installation ends the loop.
    static void SetUpTestSuite()
    {
        for (const wchar_t* package : {L"search-product-1.msi", L"search-product-2.msi"})
            ASSERT_EQ(RunMsiexec(L"/i \"" + FixturePath(package) + L"\" /qn"), 0u) << ToNarrow(package);
    }

    // EXPECT lets the second product be removed even when removing the first fails.
    static void TearDownTestSuite()
    {
        for (const std::wstring& product : {kFirstProduct, kSecondProduct})
            EXPECT_EQ(RunMsiexec(L"/x " + product + L" /qn"), 0u) << ToNarrow(product);
    }
};

TEST_F(ProductSearch, InstalledVersionsByProductAndByUpgradeCode)
{
    const struct {
        int type;
        std::wstring code;
        const wchar_t* verMin;
        const wchar_t* verMax;
        // All versions found, including those outside the range. With 1.3 to 1.9 both are listed,
        // but 1.2.3 is too low and 2.0.1 too high, so the search fails. Both bounds belong to the
        // range.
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
        SCOPED_TRACE(ToNarrow(c.code + L" from " + c.verMin + L" to " + c.verMax));
        SearchResult result = Evaluate(Criterion(c.type, c.code, c.verMin, c.verMax));
        // The order in which related products are reported is not part of what is tested.
        std::sort(result.found.begin(), result.found.end());
        EXPECT_EQ(result.found, c.found);
        EXPECT_EQ(result.flag, c.satisfied);
    }
}

}  // namespace
