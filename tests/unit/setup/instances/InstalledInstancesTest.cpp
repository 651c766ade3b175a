// Two instances of a product installed into the test prefix with the
// system's msiexec, the second through an instance transform: the product
// queries, and the instance choice through the "Multiple Instances" dialog.
#include "core/SystemPaths.h"
#include "core/Text.h"
#include "resources/StringIds.h"
#include "setup/instances/InstanceDialog.h"
#include "setup/instances/ProductQueries.h"
#include "setup/languages/InstalledLanguage.h"
#include "setup/languages/LanguageManager.h"
#include "setup/languages/StartupLanguage.h"
#include "setup/package/ExtractionResults.h"
#include "setup/package/SfxArchive.h"
#include "setup/ui/Messages.h"
#include "setup/ui/ResourceStrings.h"
#include "setup/ui/SetupUi.h"
#include "tests/NarrowText.h"
#include "tests/unit/DialogDriver.h"
#include "tests/unit/MsiFixture.h"
#include "tests/unit/PackageFixtures.h"
#include "tests/unit/TransformFile.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <functional>

namespace {

// This is the product code the first instance is installed under, so the uninstall at the end of
// the suite and the entries named STARTUP both use it.
const std::wstring kFirst = L"{6F1D2A30-5C1B-4E9A-9A77-000000000001}";
const std::wstring kSecond = L"{6F1D2A30-5C1B-4E9A-9A77-000000000002}";
// Nothing in this suite installs this code, so an entry carrying it counts as a free instance and
// lookups for it come back empty.
const std::wstring kMissing = L"{6F1D2A30-5C1B-4E9A-9A77-00000000000E}";
const std::wstring kUpgradeCode = L"{6F1D2A30-5C1B-4E9A-9A77-0000000000FF}";


// Both products are installed once for the whole suite and shared by its tests, which query them
// and work the dialog but never install or remove anything themselves. The command line and the
// SetupUi are members, so each test gets fresh ones.
class InstalledInstances : public testing::Test {
protected:
    // The second instance is the package with the instance transform
    // applied: the installer here keeps the product code it read before the
    // transforms of the command line, so the transform goes into a copy.
    static void SetUpTestSuite()
    {
        const std::wstring package = FixturePath(L"instances.msi");
        EXPECT_EQ(RunMsiexec(L"/i \"" + package + L"\" /qn"), 0u);
        wchar_t temp[MAX_PATH] = L"";
        ::GetTempPathW(MAX_PATH, temp);
        const std::wstring transform = std::wstring(temp) + L"second-instance.mst";
        const std::wstring instance = std::wstring(temp) + L"second-instance.msi";
        // The new ProductCode makes the copy a separate product to Windows Installer. The name and
        // location are changed as well so that the tests can tell the two instances apart when
        // they read them back. An ASSERT that fails here leaves the function, and the second
        // install is skipped.
        ASSERT_TRUE(WritePropertyTransform(transform, {{L"ProductCode", kSecond},
                                                       {L"ProductName", L"Instance Test Second"},
                                                       {L"ARPINSTALLLOCATION", L"C:\\InstanceTests\\Second"}}));
        // FALSE lets the copy replace a file left behind by an earlier run.
        ASSERT_TRUE(::CopyFileW(package.c_str(), instance.c_str(), FALSE));
        MSIHANDLE database = 0;
        // In transacted mode the changes reach the file only with the commit below.
        ASSERT_EQ(::MsiOpenDatabaseW(instance.c_str(), MSIDBOPEN_TRANSACT, &database), 0u);
        EXPECT_EQ(::MsiDatabaseApplyTransformW(database, transform.c_str(), 0), 0u);
        // Without the commit the copy would still carry the first product code, and msiexec would
        // not install a second product from it. The handle is closed before msiexec opens the same
        // file.
        EXPECT_EQ(::MsiDatabaseCommit(database), 0u);
        ::MsiCloseHandle(database);
        EXPECT_EQ(RunMsiexec(L"/i \"" + instance + L"\" /qn"), 0u);
        ::DeleteFileW(transform.c_str());
        ::DeleteFileW(instance.c_str());
    }

    static void TearDownTestSuite()
    {
        // The products are removed by code because the second package file was deleted after its
        // install. EXPECT rather than ASSERT lets the second removal run even when the first one
        // fails.
        for (const std::wstring& code : {kFirst, kSecond})
            EXPECT_EQ(RunMsiexec(L"/x " + code + L" /qn"), 0u) << Narrow(code);
    }

    // The default version 1.0 equals the installed 1.0.0, so such an entry is not an upgrade;
    // tests that need an older installed product pass 2.0.
    static InstanceEntry Entry(const std::wstring& section, const std::wstring& code, const wchar_t* version = L"1.0")
    {
        InstanceEntry entry;
        entry.sectionName = section;
        entry.productCode = code;
        entry.version = Version(version);
        return entry;
    }

    InstanceOptions Options(std::vector<InstanceEntry> entries)
    {
        InstanceOptions options(commandLine);
        options.entries = std::move(entries);
        return options;
    }

    // There is no instance option in this text, so the choice is still open and the installed
    // products are queried.
    std::wstring commandLine = L" /qb";
    SetupUi ui;
};

TEST_F(InstalledInstances, ProductQueriesReadTheInstalledProducts)
{
    EXPECT_TRUE(IsProductInstalled(kFirst));
    EXPECT_FALSE(IsProductInstalled(kMissing));
    EXPECT_EQ(GetProductInfoText(INSTALLPROPERTY_PRODUCTNAME, kSecond), L"Instance Test Second");
    // Windows Installer takes InstallLocation from the ARPINSTALLLOCATION property, the one the
    // transform sets for the second instance.
    EXPECT_EQ(GetProductInfoText(INSTALLPROPERTY_INSTALLLOCATION, kFirst), L"C:\\InstanceTests\\First");
    EXPECT_EQ(GetProductInfoText(INSTALLPROPERTY_VERSIONSTRING, kFirst), L"1.0.0");
    // A product that is not installed gives no value at all, which callers can tell from an empty
    // one.
    EXPECT_EQ(GetProductInfoText(INSTALLPROPERTY_PRODUCTNAME, kMissing), std::nullopt);

    // Package codes match whatever the case of their letters; both instances
    // come from the one package.
    const std::optional<std::wstring> package = GetProductInfoText(INSTALLPROPERTY_PACKAGECODE, kSecond);
    ASSERT_TRUE(package);
    for (const std::wstring& code : {ToLower(*package), ToUpper(*package)}) {
        const std::optional<std::wstring> found = FindRelatedProductByPackageCode(code, kUpgradeCode);
        // Either instance is a right answer, as both carry the same package code and upgrade code
        // and the order in which the installer lists related products is not relied on.
        EXPECT_TRUE(found == kFirst || found == kSecond) << Narrow(found.value_or(L"none"));
    }
    EXPECT_EQ(FindRelatedProductByPackageCode(L"{00000000-0000-0000-0000-000000000000}", kUpgradeCode), std::nullopt);
    EXPECT_EQ(FindRelatedProductByPackageCode(*package, L""), std::nullopt);
}

TEST_F(InstalledInstances, TheInstalledLanguageIsThatOfTheFirstInstalledProduct)
{
    // The text holds pairs of language and product code, and the first installed code decides. In
    // the first row 1036 is passed over because its product is missing, 1031 matches kFirst, and
    // 1040 is not reached although kSecond is installed too. Tabs and line ends around a code do
    // no harm, but a pair without its colon or with a second one gives 0, the value for no
    // language.
    struct Case {
        std::wstring productCodes;
        LANGID language;
    } cases[] = {
        {L"1036:" + kMissing + L" 1031:" + kFirst + L" 1040:" + kSecond, 1031},
        {L"1031:\t" + kSecond + L"\r\n", 1031},
        {L"1036:" + kMissing, 0},
        {L"1031" + kFirst, 0},
        {L"1031:" + kFirst + L":x", 0},
        {L"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindInstalledLanguage(c.productCodes), c.language) << Narrow(c.productCodes);
}

TEST_F(InstalledInstances, AnInstalledProductsLanguageIsTakenWithoutAsking)
{
    SfxArchive archive;
    archive.SetPackagePath(PackageFixture(L"languages"));
    ASSERT_EQ(archive.Open(), ExtractionResult::Done);
    {
        // The block ends the manager's life before the last check of the test. The archive is
        // declared outside it because the manager is given a pointer to it.
        LanguageManager languages(&ui, &archive);
        const StartupLanguageRequest request{true, std::nullopt, false, L"1045:" + kMissing + L" 1043:" + kFirst};
        // No driver is running to answer a dialog, so the language has to come from the installed
        // product: 1045 belongs to a missing code, 1043 to kFirst.
        EXPECT_EQ(SelectStartupLanguage(languages, ui, request), 0);
        EXPECT_EQ(languages.ChosenLibraryLanguage(), 1043);
        EXPECT_EQ(LoadResString(IDS_PREPARING), L"Voorbereiden...");
    }
    // Once the manager is destroyed the strings are English again, so the Dutch choice does not
    // carry over into later tests.
    EXPECT_EQ(LoadResString(IDS_PREPARING), L"Preparing...");
}

TEST(ProductQueries, APropertyNameIsAValueNotPartOfTheQuery)
{
    EXPECT_EQ(GetMsiProperty(OpenMsiDatabase(FixturePath(L"session.msi")), L"FIXTUREPROP"), L"fixture value");
    EXPECT_EQ(GetMsiProperty(OpenMsiDatabase(FixturePath(L"session.msi")), L"MISSING"), std::nullopt);
    // Pasted into the query text, this name would close the quote and add a condition true for the
    // other rows, and some property's value would come back. No result shows that the name is
    // compared as a whole.
    EXPECT_EQ(GetMsiProperty(OpenMsiDatabase(FixturePath(L"session.msi")), L"x' OR `Property` <> 'x"), std::nullopt);
    EXPECT_FALSE(OpenMsiDatabase(FixturePath(L"missing.msi")));
    // A database that failed to open can be passed straight on; the result is again no value.
    EXPECT_EQ(GetMsiProperty(OpenMsiDatabase(FixturePath(L"missing.msi")), L"FIXTUREPROP"), std::nullopt);
}

// The dialog as the test sees it, read on a thread of the test while the
// dialog runs on the test's own.
struct DialogState {
    bool newEnabled;
    bool newChecked;
    bool existingChecked;
    bool listEnabled;
    std::wstring newText;
    std::wstring text;
    std::vector<std::wstring> names;
    // Runs parallel to names: the same index is the same row of the list.
    std::vector<std::wstring> locations;
    // The row index, or -1 when no row is selected.
    int selected;
};

std::wstring ItemText(HWND list, int item, int column)
{
    // The message is sent to a window of the same process, so the dialog's thread can write into
    // this buffer directly. Text beyond 259 characters would be cut.
    wchar_t text[260] = L"";
    LVITEMW request{};
    request.iSubItem = column;
    request.pszText = text;
    request.cchTextMax = 260;
    ::SendMessageW(list, LVM_GETITEMTEXTW, item, reinterpret_cast<LPARAM>(&request));
    return text;
}

std::wstring DialogText(HWND dialog, int id)
{
    wchar_t text[512] = L"";
    ::GetDlgItemTextW(dialog, id, text, 512);
    return text;
}

// Takes a copy of what the dialog shows at one moment, so that the checks can run after the dialog
// has closed. A test may call it again after a click to compare the two states.
DialogState ReadState(HWND dialog)
{
    HWND list = ::GetDlgItem(dialog, IDC_INSTANCE_LIST);
    DialogState state{};
    state.newEnabled = ::IsWindowEnabled(::GetDlgItem(dialog, IDC_NEW_INSTANCE)) != FALSE;
    state.newChecked = ::IsDlgButtonChecked(dialog, IDC_NEW_INSTANCE) == BST_CHECKED;
    state.existingChecked = ::IsDlgButtonChecked(dialog, IDC_EXISTING_INSTANCE) == BST_CHECKED;
    state.listEnabled = ::IsWindowEnabled(list) != FALSE;
    state.newText = DialogText(dialog, IDC_NEW_INSTANCE);
    state.text = DialogText(dialog, IDC_INSTANCE_TEXT);
    const auto count = static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        state.names.push_back(ItemText(list, i, 0));
        state.locations.push_back(ItemText(list, i, 1));
    }
    // The search starts after the given index, so -1 is needed for row 0 to be looked at.
    state.selected = static_cast<int>(::SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    return state;
}

// Runs SelectInstance while the driver works the dialog from another thread. The driver must end
// the dialog with OK or Cancel, or the call does not return. When no dialog comes up the driver
// gets a null window.
int SelectWithDriver(InstanceOptions& options, SetupUi& ui, const std::function<void(HWND)>& driver)
{
    // 1 is neither the 0 nor the -1 that the tests expect, so a selection that never ran cannot
    // pass for a finished one.
    int result = 1;
    WithDialogDriver(IDC_INSTANCE_LIST, [&] { result = SelectInstance(options, ui); }, driver);
    return result;
}

// SendMessage returns after the dialog has handled the click, so a ReadState that follows sees its
// effect.
void Click(HWND dialog, int id)
{
    ::SendMessageW(::GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

void SelectRow(HWND dialog, int row)
{
    LVITEMW item{};
    // The mask names the bits to change and the state gives their new values; a mask with an empty
    // state clears them, as the next test does to unselect a row.
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendMessageW(::GetDlgItem(dialog, IDC_INSTANCE_LIST), LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
}

TEST_F(InstalledInstances, WithEveryInstanceInstalledOnlyAnInstalledOneCanBeChosen)
{
    InstanceOptions options = Options({Entry(L"STARTUP", kFirst), Entry(L"second", kSecond)});
    DialogState state{};
    // Starts as the opposite of the expected value, so the check fails if the driver stops early.
    bool okAfterUnselect = true;
    const int result = SelectWithDriver(options, ui, [&](HWND dialog) {
        // A failed ASSERT leaves just this lambda, not the test.
        ASSERT_NE(dialog, nullptr);
        state = ReadState(dialog);
        // Without a selected row OK is off, and with one on again.
        LVITEMW none{};
        none.stateMask = LVIS_SELECTED;
        ::SendMessageW(::GetDlgItem(dialog, IDC_INSTANCE_LIST), LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&none));
        okAfterUnselect = ::IsWindowEnabled(::GetDlgItem(dialog, IDOK)) != FALSE;
        SelectRow(dialog, 1);
        Click(dialog, IDOK);
    });
    EXPECT_EQ(result, 0);
    // Neither entry is free, so a new instance is not on offer and the dialog opens on the
    // existing ones with row 0 selected.
    EXPECT_FALSE(state.newEnabled);
    EXPECT_FALSE(state.newChecked);
    EXPECT_TRUE(state.existingChecked);
    EXPECT_TRUE(state.listEnabled);
    EXPECT_EQ(state.selected, 0);
    EXPECT_EQ(state.names, (std::vector<std::wstring>{L"Instance Test First", L"Instance Test Second"}));
    EXPECT_EQ(state.locations, (std::vector<std::wstring>{L"C:\\InstanceTests\\First", L"C:\\InstanceTests\\Second"}));
    EXPECT_EQ(state.text, L"This package allows you to install multiple instances of " + ui.GetProductName() +
                              L". Please select the option you want and press OK to continue:");
    EXPECT_FALSE(okAfterUnselect);
    EXPECT_EQ(options.mode, MaintainInstance);
    EXPECT_EQ(options.selected, 1u);
    // The second entry is not the package's own product and has to be named with /n. Its version
    // equals the package's, so no reinstall options follow.
    EXPECT_EQ(GetInstanceMsiOptions(options).text, L" /n " + kSecond + L" ");
}

TEST_F(InstalledInstances, AnOlderPackageProductIsUpgradedWhenChosen)
{
    // Version 2.0 in the package against the installed 1.0.0 makes the first entry an upgrade,
    // while the missing second one leaves a new instance possible.
    InstanceOptions options = Options({Entry(L"STARTUP", kFirst, L"2.0"), Entry(L"free", kMissing)});
    DialogState before{};
    DialogState after{};
    const int result = SelectWithDriver(options, ui, [&](HWND dialog) {
        ASSERT_NE(dialog, nullptr);
        before = ReadState(dialog);
        Click(dialog, IDC_EXISTING_INSTANCE);
        after = ReadState(dialog);
        Click(dialog, IDOK);
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(before.newEnabled);
    EXPECT_TRUE(before.newChecked);
    EXPECT_FALSE(before.listEnabled);
    EXPECT_EQ(before.newText, L"Install new instance.");
    // The free entry is not listed; the list shows installed products.
    EXPECT_EQ(before.names, (std::vector<std::wstring>{L"Instance Test First"}));
    EXPECT_TRUE(after.listEnabled);
    EXPECT_EQ(after.selected, 0);
    const InstanceMsiOptions msi = GetInstanceMsiOptions(options);
    EXPECT_EQ(msi.mode, UpgradeInstance);
    // The package's own product needs no /n, so the reinstall options stand alone.
    EXPECT_EQ(msi.text, L" REINSTALL=ALL REINSTALLMODE=vomus ");
}

TEST_F(InstalledInstances, OlderInstancesAloneOfferToUpgradeAll)
{
    // The package's own code is not installed and the one instance that is has 1.0.0, below 2.0.
    // Under this condition the first choice is worded as an upgrade of all instances.
    InstanceOptions options = Options({Entry(L"STARTUP", kMissing, L"2.0"), Entry(L"second", kSecond)});
    DialogState state{};
    const int result = SelectWithDriver(options, ui, [&](HWND dialog) {
        ASSERT_NE(dialog, nullptr);
        state = ReadState(dialog);
        Click(dialog, IDOK);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(state.newText, L"Upgrade all installed instances.");
    EXPECT_EQ(options.mode, NewInstance);
    // The package's own product is free, so msiexec can run the package as it is, with no extra
    // options.
    EXPECT_EQ(GetInstanceMsiOptions(options).text, L"");
}

TEST_F(InstalledInstances, ANewInstanceNamesTheFirstFreeEntrysTransform)
{
    InstanceOptions options =
        Options({Entry(L"STARTUP", kFirst), Entry(L"second", kSecond), Entry(L"third", kMissing)});
    const int result = SelectWithDriver(options, ui, [&](HWND dialog) {
        ASSERT_NE(dialog, nullptr);
        Click(dialog, IDOK);
    });
    EXPECT_EQ(result, 0);
    // The section name of the free entry becomes the transform's name. The colon tells Windows
    // Installer to look for the transform inside the package.
    EXPECT_EQ(GetInstanceMsiOptions(options).text, L" TRANSFORMS=:third.mst MSINEWINSTANCE=1 ");
}

TEST_F(InstalledInstances, TheLocationColumnFillsTheListAsTheDialogGrows)
{
    InstanceOptions options = Options({Entry(L"STARTUP", kFirst), Entry(L"second", kSecond)});
    int fillBefore = 0;
    int fillAfter = 0;
    // Starts at 0 where 120 is expected; the fill values alone could not show that the driver ran,
    // as they start at the value they should have.
    int listGrowth = 0;
    // Gives the client width left over by the two columns: 0 is an exact fit, a positive number a
    // gap, a negative one columns wider than the list.
    const auto fill = [](HWND list) {
        RECT client{};
        ::GetClientRect(list, &client);
        return client.right - static_cast<int>(::SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0) +
                                               ::SendMessageW(list, LVM_GETCOLUMNWIDTH, 1, 0));
    };
    const int result = SelectWithDriver(options, ui, [&](HWND dialog) {
        ASSERT_NE(dialog, nullptr);
        HWND list = ::GetDlgItem(dialog, IDC_INSTANCE_LIST);
        RECT frame{};
        RECT listBefore{};
        ::GetWindowRect(dialog, &frame);
        ::GetWindowRect(list, &listBefore);
        fillBefore = fill(list);
        ::SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left + 120, frame.bottom - frame.top + 50,
                       SWP_NOMOVE | SWP_NOZORDER);
        RECT listAfter{};
        ::GetWindowRect(list, &listAfter);
        listGrowth = (listAfter.right - listAfter.left) - (listBefore.right - listBefore.left);
        fillAfter = fill(list);
        Click(dialog, IDCANCEL);
    });
    // Cancel is told from a finished choice by -1.
    EXPECT_EQ(result, -1);
    EXPECT_EQ(listGrowth, 120);
    EXPECT_EQ(fillBefore, 0);
    EXPECT_EQ(fillAfter, 0);
}

TEST_F(InstalledInstances, NoDialogWithoutAnInstalledEntryOrInAQuietRun)
{
    InstanceOptions nothing = Options({Entry(L"STARTUP", kMissing)});
    bool shown = true;
    // The flag starts true, so it turns false only if the driver was called and given no window.
    EXPECT_EQ(SelectWithDriver(nothing, ui, [&](HWND dialog) { shown = dialog != nullptr; }), 0);
    EXPECT_FALSE(shown);

    // Quiet, the run takes what the dialog offers first.
    UiEnabled = false;
    InstanceOptions allInstalled = Options({Entry(L"STARTUP", kFirst), Entry(L"second", kSecond)});
    InstanceOptions oneFree = Options({Entry(L"STARTUP", kFirst), Entry(L"free", kMissing)});
    shown = true;
    EXPECT_EQ(SelectWithDriver(allInstalled, ui, [&](HWND dialog) { shown = dialog != nullptr; }), 0);
    // Called without a driver, since no dialog may appear in a quiet run.
    EXPECT_EQ(SelectInstance(oneFree, ui), 0);
    // The switch is global and has to be back on for later tests. The checks since it was turned
    // off are EXPECTs, so a failure among them still reaches this line.
    UiEnabled = true;
    EXPECT_FALSE(shown);
    EXPECT_EQ(allInstalled.mode, MaintainInstance);
    EXPECT_EQ(allInstalled.selected, 0u);
    EXPECT_EQ(oneFree.mode, NewInstance);
    EXPECT_EQ(GetInstanceMsiOptions(oneFree).text, L" TRANSFORMS=:free.mst MSINEWINSTANCE=1 ");
}

}  // namespace
