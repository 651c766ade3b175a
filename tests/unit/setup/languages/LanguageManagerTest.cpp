// The UI language over the ten built-in languages and a package with the
// language libraries that the test build makes (Dutch 1043 and Polish 1045).
#include "core/ErrorReports.h"
#include "core/ExceptionHandling.h"
#include "core/ResourceModule.h"
#include "core/SystemPaths.h"
#include "resources/StringIds.h"
#include "setup/languages/LanguageDialog.h"
#include "setup/languages/LanguageManager.h"
#include "setup/languages/LanguageNames.h"
#include "setup/languages/StartupLanguage.h"
#include "setup/package/ExtractionResults.h"
#include "setup/package/SfxArchive.h"
#include "setup/ui/ResourceStrings.h"
#include "setup/ui/SetupUi.h"
#include "tests/unit/DialogDriver.h"
#include "tests/unit/PackageFixtures.h"
#include "tests/unit/WorkFolder.h"
#include "window/WindowText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

namespace {

// The low 10 bits of a LANGID hold the primary language. 0x407 and 0x807 both leave 7 there, so
// German and Swiss German match by primary language without being equal, which the picking tests
// rely on.
constexpr LANGID kEnglish = 0x409;
constexpr LANGID kGerman = 0x407;
constexpr LANGID kFrench = 0x40C;
constexpr LANGID kSwissGerman = 0x807;
constexpr LANGID kDutch = 0x413;
constexpr LANGID kPolish = 0x415;
// In the order the version resource lists them.
const std::vector<LANGID> kBuiltIn{0x407, kEnglish, kFrench, 0x410, 0x411, 0x412, 0x416, 0x419, 0x804, 0xC0A};

// Gives the order GetAllLanguages is expected to keep, built-in languages before libraries.
// Duplicates stay, and the shared kBuiltIn is copied, not changed.
std::vector<LANGID> BuiltInAnd(std::vector<LANGID> libraries)
{
    std::vector<LANGID> all = kBuiltIn;
    all.insert(all.end(), libraries.begin(), libraries.end());
    return all;
}

// The test package offers Dutch and Polish libraries.
class Languages : public WorkFolder {
protected:
    Languages()
    {
        ui.packagePath = GetModuleFilePath();
        Open(archive, L"languages");
    }
    // Runs once the test body's managers are destroyed, so it checks after each test that none of
    // them left its library or language in the shared resource state, where it would change the
    // texts of the next test.
    ~Languages() override
    {
        EXPECT_EQ(GetResourceModule(), executable);
        EXPECT_EQ(GetResourceLanguage(), 0);
    }

    void Open(SfxArchive& package, const std::wstring& name)
    {
        package.SetPackagePath(PackageFixture(name));
        package.SetExtractionFolder(root);
        EXPECT_EQ(package.Open(), ExtractionResult::Done) << Narrow(name);
    }

    const HMODULE executable = ::GetModuleHandleW(nullptr);
    SetupUi ui;
    SfxArchive archive;
};

// In the first row the user's French wins over the system's German. In the second the user's 0x410
// is not in the list, so the system's German is taken. In the third neither is listed and the
// first entry, English, remains.
TEST(DefaultLanguage, TheUsersLanguageWinsThenTheSystemsThenTheFirst)
{
    struct Case {
        std::vector<LANGID> list;
        LANGID system, user, picked;
    } cases[] = {
        {{kEnglish, kGerman, kFrench}, kGerman, kFrench, kFrench},
        {{kEnglish, kGerman, kFrench}, kGerman, 0x410, kGerman},
        {{kEnglish, kGerman, kFrench}, 0x410, 0x411, kEnglish},
        // The primary language decides; an exact match beats the first that matches.
        {{kEnglish, kSwissGerman, kGerman}, 0x410, kGerman, kGerman},
        {{kEnglish, kSwissGerman}, 0x410, kGerman, kSwissGerman},
        {{kSwissGerman, kGerman}, kGerman, 0x410, kGerman},
        // With system and user languages of one primary language, the system rule decides.
        {{kGerman, kSwissGerman}, kSwissGerman, kGerman, kSwissGerman},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PickDefaultLanguage(c.list, c.system, c.user), c.picked) << c.system << " " << c.user;
}

// A shared primary language is enough: 0x80A and 0xC0A both leave 0x0A in the low 10 bits, and
// 0xC07 leaves 7 as 0x407 does. 0x413 leaves 0x13, which no entry has, so English is taken
// although German stands first.
TEST(StartupLanguage, TheUsersPrimaryLanguagePicksTheBuiltInOneElseEnglish)
{
    // Ordered as the executable's resource directory lists them: German first.
    const std::vector<LANGID> builtIn{kGerman, kEnglish, kFrench, 0xC0A};
    const struct {
        LANGID user, picked;
    } cases[] = {
        {kFrench, kFrench},
        {0x80A, 0xC0A},            // Spanish of Mexico
        {0xC07, kGerman},          // German of Austria
        {0x413, kEnglish},         // Dutch: none fits
        {0x809, kEnglish},         // English of the United Kingdom
    };
    for (const auto& c : cases)
        EXPECT_EQ(PickBuiltInLanguage(builtIn, c.user), c.picked) << c.user;
    // English is the fallback only while the list holds it; otherwise the answer is 0, for no
    // language.
    EXPECT_EQ(PickBuiltInLanguage({kGerman, kFrench}, 0x413), 0);
}

TEST(LanguageNames, ALineHoldsTheIdAndTheName)
{
    EXPECT_EQ(FormatLanguageLine(kGerman), L"1031-Deutsch");
    // Each in its own language, whatever the system's.
    EXPECT_EQ(GetLanguageName(0x411), L"日本語");
    EXPECT_EQ(GetLanguageName(0x419), L"русский");
}

TEST_F(Languages, BuiltInLanguagesComeFromTheVersionResourceAndLibrariesFromThePackage)
{
    LanguageManager languages(&ui, &archive);
    // The vectors are compared whole, so the order counts as well as the content.
    EXPECT_EQ(languages.GetAllLanguages(), BuiltInAnd({kDutch, kPolish}));
    EXPECT_TRUE(languages.IsBuiltIn(kGerman));
    EXPECT_FALSE(languages.IsBuiltIn(kDutch));
    EXPECT_TRUE(languages.IsAvailable(kPolish));
    EXPECT_FALSE(languages.IsAvailable(0x41D));
    EXPECT_FALSE(languages.IsAvailable(0));

    // A library's language also built in is listed twice.
    SfxArchive english;
    // The library in this package is English, so 0x409 is expected as the second entry and again
    // as the eleventh.
    Open(english, L"roundtrip");
    LanguageManager twice(&ui, &english);
    EXPECT_EQ(twice.GetAllLanguages(), BuiltInAnd({kEnglish}));
}

TEST_F(Languages, ASwitchMakesTheLanguagesResourcesCurrentAndRefreshesTheTitle)
{
    const std::wstring product = ui.GetProductName();
    {
        // The inner scope destroys the manager before the last two checks, which look at what its
        // end leaves behind.
        LanguageManager languages(&ui, &archive);
        languages.SwitchLanguage(kDutch);
        EXPECT_EQ(LoadResString(IDS_PREPARING), L"Voorbereiden...");
        EXPECT_EQ(ui.GetTitle(), L"Installatie van " + product);
        EXPECT_EQ(languages.ChosenLibraryLanguage(), kDutch);

        languages.SwitchLanguage(kPolish);
        EXPECT_EQ(LoadResString(IDS_PREPARING), L"Przygotowywanie...");

        // A built-in language other than the user's shows too, and needs no transform.
        languages.SwitchLanguage(kGerman);
        EXPECT_EQ(GetResourceModule(), executable);
        EXPECT_EQ(LoadResString(IDS_PREPARING), L"Vorbereitung...");
        EXPECT_EQ(ui.GetTitle(), L"Installation von " + product);
        EXPECT_EQ(languages.ChosenLibraryLanguage(), 0);

        languages.SwitchLanguage(kEnglish);
        EXPECT_EQ(ui.GetTitle(), product + L" Setup");

        // A library that cannot be had leaves the resources as they are, but
        // the installation still asks for that language's transform.
        LanguageManager other(&ui, &archive);
        // The chosen language belongs to one manager, the current resources to the whole process.
        // So this manager reports 0x41D while the module stays as the first manager's switch to
        // English left it.
        other.SwitchLanguage(0x41D);
        EXPECT_EQ(GetResourceModule(), executable);
        EXPECT_EQ(other.ChosenLibraryLanguage(), 0x41D);

        // Makes a library current again, so that the end of the scope has something to undo. After
        // a built-in language the module check below would pass without any clean-up.
        languages.SwitchLanguage(kPolish);
    }
    // The manager's end gives the executable's resources back.
    EXPECT_EQ(GetResourceModule(), executable);
    EXPECT_EQ(LoadResString(IDS_PREPARING), L"Preparing...");
}

TEST_F(Languages, TheStartupLanguageComesFromTheCommandLineWhenThePackageHasIt)
{
    struct Case {
        const char* what;
        // As the rows use them, the fields are whether a selection is offered, the language asked
        // for, whether the run is quiet, and a text left empty here. The language is decimal text:
        // 1043 is Dutch, 0x413, and 1053 is 0x41D, which the package lacks.
        StartupLanguageRequest request;
        std::wstring preparing;
        LANGID transform;
    } cases[] = {
        {"a library language", {true, L"1043", false, L""}, L"Voorbereiden...", kDutch},
        {"a built-in language", {true, L"1031", false, L""}, L"Vorbereitung...", 0},
        {"quiet, an unknown language", {true, L"1053", true, L""}, L"Preparing...", 0},
        {"quiet, no language", {true, std::nullopt, true, L""}, L"Preparing...", 0},
        {"no selection offered", {false, L"1043", false, L""}, L"Preparing...", 0},
    };
    for (const Case& c : cases) {
        LanguageManager languages(&ui, &archive);
        // 0 lets the run go on, even when the language asked for is unknown or ignored.
        EXPECT_EQ(SelectStartupLanguage(languages, ui, c.request), 0) << c.what;
        EXPECT_EQ(LoadResString(IDS_PREPARING), c.preparing) << c.what;
        EXPECT_EQ(languages.ChosenLibraryLanguage(), c.transform) << c.what;
        // Stays true although the command line set a language in some rows; accepting the dialog
        // is what makes it false.
        EXPECT_TRUE(languages.NoChoiceMade()) << c.what;
    }
}

TEST_F(Languages, WithoutLanguageLibrariesTheRunGoesOnInItsOwnLanguage)
{
    SfxArchive withoutLibraries;
    Open(withoutLibraries, L"empty");
    LanguageManager languages(&ui, &withoutLibraries);
    // Not quiet and without a language, this request opens the dialog when there are libraries. No
    // dialog driver runs here, so a dialog would stay open and hold up the test.
    EXPECT_EQ(SelectStartupLanguage(languages, ui, {true, std::nullopt, false, L""}), 0);
    EXPECT_EQ(GetResourceModule(), executable);
}

// Searches by item data, because the list is sorted by name and a language's position is not known
// beforehand. When nothing is found, the -1 passed on to CB_SETCURSEL clears the selection.
int ItemOf(HWND list, LANGID language)
{
    const auto count = static_cast<int>(::SendMessageW(list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        if (static_cast<LANGID>(::SendMessageW(list, CB_GETITEMDATA, i, 0)) == language)
            return i;
    return -1;
}

TEST_F(Languages, TheDialogListsEveryLanguageByNameAndTheChoiceIsLoaded)
{
    LanguageManager languages(&ui, &archive);
    std::vector<std::wstring> names;
    bool sorted = false;
    int result = 1;
    // The first lambda returns when the dialog closes, and the second has to close it. result
    // starts at 1, neither of the expected 0 and -1, so a selection that never finished shows up
    // below.
    WithDialogDriver(IDC_LANGUAGE_LIST, [&] { result = SelectStartupLanguage(languages, ui, {true, std::nullopt, false, L""}); },
                     [&](HWND dialog) {
                         // A failed ASSERT leaves this lambda alone; the checks after the call
                         // still run and fail on the starting values.
                         ASSERT_NE(dialog, nullptr);
                         HWND list = ::GetDlgItem(dialog, IDC_LANGUAGE_LIST);
                         const auto count = static_cast<int>(::SendMessageW(list, CB_GETCOUNT, 0, 0));
                         for (int i = 0; i < count; ++i) {
                             // CB_GETLBTEXT takes no buffer size, so 128 characters must hold the
                             // longest name with its null.
                             wchar_t name[128] = L"";
                             ::SendMessageW(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(name));
                             names.push_back(name);
                         }
                         // lstrcmpiW goes by the user's locale and ignores case, while comparing
                         // the strings directly would go by code unit and put lower-case names
                         // after upper-case ones.
                         sorted = std::is_sorted(names.begin(), names.end(), [](auto& a, auto& b) {
                             return ::lstrcmpiW(a.c_str(), b.c_str()) < 0;
                         });
                         ::SendMessageW(list, CB_SETCURSEL, ItemOf(list, kPolish), 0);
                         ::SendMessageW(::GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
                     });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(names.size(), 12u);
    EXPECT_TRUE(sorted);
    for (LANGID language : BuiltInAnd({kDutch, kPolish}))
        EXPECT_NE(std::find(names.begin(), names.end(), GetLanguageName(language)), names.end())
            << Narrow(GetLanguageName(language));
    EXPECT_FALSE(languages.NoChoiceMade());
    EXPECT_EQ(languages.ChosenLibraryLanguage(), kPolish);
    EXPECT_EQ(LoadResString(IDS_PREPARING), L"Przygotowywanie...");
}

TEST_F(Languages, ABuiltInChoiceGivesTheExecutablesResourcesAndCancelEndsTheRun)
{
    struct Case {
        const char* what;
        int button;
        // The cancelled row selects Dutch, a library language, before it cancels. A selection that
        // took effect without OK would show below as 0x413 instead of 0.
        LANGID chosen;
        int result;
        bool noChoice;
    } cases[] = {
        {"built-in", IDOK, kFrench, 0, false},
        {"cancelled", IDCANCEL, kDutch, -1, true},
    };
    for (const Case& c : cases) {
        LanguageManager languages(&ui, &archive);
        int result = 1;
        WithDialogDriver(IDC_LANGUAGE_LIST, [&] { result = SelectStartupLanguage(languages, ui, {true, std::nullopt, false, L""}); },
                         [&](HWND dialog) {
                             ASSERT_NE(dialog, nullptr);
                             HWND list = ::GetDlgItem(dialog, IDC_LANGUAGE_LIST);
                             ::SendMessageW(list, CB_SETCURSEL, ItemOf(list, c.chosen), 0);
                             ::SendMessageW(::GetDlgItem(dialog, c.button), BM_CLICK, 0, 0);
                         });
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(languages.NoChoiceMade(), c.noChoice) << c.what;
        EXPECT_EQ(languages.ChosenLibraryLanguage(), 0) << c.what;
        if (c.button == IDOK) {
            EXPECT_EQ(GetResourceModule(), executable) << c.what;
            EXPECT_EQ(LoadResString(IDS_PREPARING), L"Pr\u00e9paration...") << c.what;
        }
    }
}

TEST_F(Languages, AChosenBuiltInLanguageHoldsOnEveryThreadAndInEveryDialog)
{
    LanguageManager languages(&ui, &archive);
    languages.SwitchLanguage(kGerman);
    std::wstring onWorker;
    // Windows keeps a UI language for each thread, so a choice made for the calling thread alone
    // would not reach this one. The join comes before onWorker is read, so the two threads never
    // touch it at once.
    std::thread([&] { onWorker = LoadResString(IDS_PREPARING); }).join();
    EXPECT_EQ(onWorker, L"Vorbereitung...");

    // The language dialog itself comes from the German template.
    std::wstring cancel;
    WithDialogDriver(IDC_LANGUAGE_LIST, [&] { languages.ChooseLanguage(); },
                     [&](HWND dialog) {
                         ASSERT_NE(dialog, nullptr);
                         // Read before the click, which closes the dialog and its button with it.
                         cancel = ReadWindowText(::GetDlgItem(dialog, IDCANCEL));
                         ::SendMessageW(::GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
                     });
    EXPECT_EQ(cancel, L"Abbrechen");
}

// volatile keeps the read from being dropped as unneeded, and noinline keeps the caller's null out
// of the optimizer's sight, where the read could be removed as undefined behaviour.
__attribute__((noinline)) int ReadThroughNull(volatile int* pointer)
{
    return *pointer;
}

TEST_F(Languages, AReportKeepsItsTextWhileALanguageLibraryIsLoaded)
{
    LanguageManager languages(&ui, &archive);
    languages.SwitchLanguage(kDutch);
    ASSERT_NE(GetResourceModule(), executable);
    // Must come before the faulting read, since it is what turns the access violation into an
    // Exception that the handler can catch.
    InstallCrashTranslator();
    std::wstring report;
    try {
        ReadThroughNull(nullptr);
    } catch (const Exception& crash) {
        // Composed while the exception object is still alive. If nothing were thrown, report would
        // stay empty and the first check would fail.
        report = ComposeExceptionReport(crash);
    }
    EXPECT_TRUE(report.starts_with(L"Exception - ")) << Narrow(report);
    EXPECT_NE(report.find(L"ACCESS_VIOLATION"), std::wstring::npos) << Narrow(report);
    EXPECT_EQ(ComposeStdExceptionReport(std::runtime_error("full disk")), L"Standard Library exception - full disk");
}

}  // namespace
