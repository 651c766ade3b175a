/*
 * Checks how the instance choice is worked out from plain data, with no dialog and no installed
 * product. An InstanceOptions is built from the command line, gets its entries from an INI
 * document or directly from the test, learns from a lookup which are installed, and is then turned
 * into msiexec options. That order matters, as each step reads what the one before it left in the
 * object. Entry 0 is the package's own product and the later ones are its further instances. A
 * choice made on the command line cuts the path short: nothing is collected, looked up or added.
 */
#include "setup/instances/InstanceOptions.h"
#include "setup/options/IniDocument.h"
#include "tests/NarrowText.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The constructor edits the string it is given: /i is cut out, while /n and MSINEWINSTANCE=1 stay
// for msiexec. Blanks around a removed token remain, so " /i /qn /i" becomes two blanks, "/qn" and
// one blank. Text inside quotes is not searched for options. Without any option the mode is
// NewInstance, so givenOnCommandLine is what tells a default from a choice.
TEST(InstanceOptions, CommandLineOptionsCountOnlyAsWholeTokens)
{
    struct Case {
        std::wstring commandLine;
        bool given;
        InstanceMode mode;
        std::wstring left;
    } cases[] = {
        {L" /qb", false, NewInstance, L" /qb"},
        {L" /i /qb", true, MaintainInstance, L"  /qb"},
        {L"/i", true, MaintainInstance, L""},
        {L" /i /qn /i", true, MaintainInstance, L"  /qn "},
        {L" /n {ABC} /qb", true, NewInstance, L" /n {ABC} /qb"},
        {L" MSINEWINSTANCE=1 TRANSFORMS=:a.mst", true, NewInstance, L" MSINEWINSTANCE=1 TRANSFORMS=:a.mst"},
        // Longer words and property values that merely hold the letters.
        {L" /norestart /qb", false, NewInstance, L" /norestart /qb"},
        {L" /index URL=http://intranet/inst", false, NewInstance, L" /index URL=http://intranet/inst"},
        {L" NOTE=\"a /i b\" /qb", false, NewInstance, L" NOTE=\"a /i b\" /qb"},
        {L" NOTE=\"a /n b\"", false, NewInstance, L" NOTE=\"a /n b\""},
        {L"\t/i\tURL=http://intranet/inst", true, MaintainInstance, L"\t\tURL=http://intranet/inst"},
        // Options are case-sensitive.
        {L" /I /N x", false, NewInstance, L" /I /N x"},
    };
    for (const Case& c : cases) {
        // A copy, because the constructor changes it and the messages below need the original
        // text.
        std::wstring commandLine = c.commandLine;
        InstanceOptions options(commandLine);
        EXPECT_EQ(options.givenOnCommandLine, c.given) << Narrow(c.commandLine);
        EXPECT_EQ(options.mode, c.mode) << Narrow(c.commandLine);
        EXPECT_EQ(commandLine, c.left) << Narrow(c.commandLine);
    }
}

InstanceEntry Entry(const std::wstring& section, const std::wstring& code, const wchar_t* version = L"0")
{
    InstanceEntry entry;
    entry.sectionName = section;
    entry.productCode = code;
    entry.version = Version(version);
    return entry;
}

// Installed products by code: name, location, version.
InstalledProductLookup Installed(std::map<std::wstring, std::wstring> versions)
{
    // The map is captured by value, so the lookup stays usable after this function has returned.
    return [versions](const std::wstring& code) -> std::optional<InstalledProduct> {
        auto found = versions.find(code);
        if (found == versions.end())
            return std::nullopt;
        // Name and location are built from the code, so code A gives "Product A" in "C:\A" and a
        // mix-up between entries would show.
        return InstalledProduct{L"Product " + code, L"C:\\" + code, found->second};
    };
}

InstanceOptions Queried(std::vector<InstanceEntry> entries, std::map<std::wstring, std::wstring> installed)
{
    // An empty command line makes no choice, without which the query would be skipped.
    std::wstring commandLine;
    InstanceOptions options(commandLine);
    options.entries = std::move(entries);
    QueryInstalledInstances(options, Installed(std::move(installed)));
    return options;
}

TEST(InstanceOptions, InstalledEntriesTakeTheProductsNameLocationAndVersion)
{
    // Installed versions are measured against the 2.0 of the package. A at 1.5 is older, C at 3.0
    // is not, and B is missing from the lookup.
    InstanceOptions options =
        Queried({Entry(L"STARTUP", L"A", L"2.0"), Entry(L"one", L"B"), Entry(L"two", L"C")}, {{L"A", L"1.5"}, {L"C", L"3.0"}});
    EXPECT_TRUE(options.anyInstalled);
    EXPECT_FALSE(options.upgradeAll);
    const InstanceEntry& startup = options.entries[0];
    EXPECT_TRUE(startup.installed);
    EXPECT_TRUE(startup.older);
    EXPECT_EQ(startup.productName, L"Product A");
    EXPECT_EQ(startup.installLocation, L"C:\\A");
    // The package's own entry keeps the package's version.
    EXPECT_TRUE(Version::Equals(startup.version, Version(2, 0, 0, 0)));
    EXPECT_FALSE(options.entries[1].installed);
    EXPECT_TRUE(options.entries[2].installed);
    EXPECT_FALSE(options.entries[2].older);
    // A further instance takes the version of its installed product: 0 before the query, 3.0 after
    // it.
    EXPECT_TRUE(Version::Equals(options.entries[2].version, Version(3, 0, 0, 0)));

    // Nothing is asked of the installer when the command line made the choice.
    std::wstring commandLine = L" /n {X}";
    InstanceOptions given(commandLine);
    given.entries = {Entry(L"STARTUP", L"A")};
    bool asked = false;
    // The lookup only records that it was called, so the flag shows that the choice on the command
    // line is tested first.
    EXPECT_FALSE(QueryInstalledInstances(given, [&](const std::wstring&) {
        asked = true;
        return std::optional<InstalledProduct>();
    }));
    EXPECT_FALSE(asked);
}

TEST(InstanceOptions, UpgradeAllWhenOnlyOlderInstancesAreInstalled)
{
    // The package's 2.0 is the measure. B at 1.0 with A free is the case for upgrading all; B at
    // 2.0 is equal and so not older. Once A itself is installed the older B no longer counts, and
    // with nothing installed there is nothing to upgrade.
    struct Case {
        std::map<std::wstring, std::wstring> installed;
        bool upgradeAll;
    } cases[] = {
        {{{L"B", L"1.0"}}, true},
        {{{L"B", L"2.0"}}, false},
        {{{L"A", L"2.0"}, {L"B", L"1.0"}}, false},
        {{}, false},
    };
    for (const Case& c : cases) {
        InstanceOptions options = Queried({Entry(L"STARTUP", L"A", L"2.0"), Entry(L"one", L"B")}, c.installed);
        EXPECT_EQ(options.upgradeAll, c.upgradeAll) << c.installed.size();
    }
}

TEST(InstanceOptions, EachChoiceGivesItsMsiexecOptions)
{
    struct Case {
        const char* what;
        std::map<std::wstring, std::wstring> installed;
        InstanceMode mode;
        // An index into the entries, 0 being the package's own product; empty when a new instance
        // is wanted.
        std::optional<std::size_t> selected;
        std::wstring text;
        // The mode returned with the text. It differs from the chosen one when the selected
        // product is older: MaintainInstance then comes back as UpgradeInstance.
        InstanceMode reported;
    } cases[] = {
        {"new, nothing installed", {}, NewInstance, {}, L"", NewInstance},
        {"new, the package's own product free", {{L"B", L"2.0"}}, NewInstance, {}, L"", NewInstance},
        {"new, the first free instance",
         {{L"A", L"2.0"}, {L"B", L"2.0"}},
         NewInstance,
         {},
         L" TRANSFORMS=:two.mst MSINEWINSTANCE=1 ",
         NewInstance},
        {"new, all installed", {{L"A", L"2.0"}, {L"B", L"2.0"}, {L"C", L"2.0"}}, NewInstance, {}, L"", NewInstance},
        {"maintain the package's own product", {{L"A", L"2.0"}}, MaintainInstance, 0, L"", MaintainInstance},
        {"maintain an instance", {{L"B", L"2.0"}}, MaintainInstance, 1, L" /n B ", MaintainInstance},
        {"upgrade the package's own product",
         {{L"A", L"1.0"}},
         MaintainInstance,
         0,
         L" REINSTALL=ALL REINSTALLMODE=vomus ",
         UpgradeInstance},
        {"upgrade an instance",
         {{L"C", L"1.0"}},
         MaintainInstance,
         2,
         L" /n C  REINSTALL=ALL REINSTALLMODE=vomus ",
         UpgradeInstance},
    };
    for (const Case& c : cases) {
        // The entries stay the same and the installed versions vary. With A and B installed, the
        // first free entry is "two", hence :two.mst. For an older C the parts " /n C " and "
        // REINSTALL=ALL REINSTALLMODE=vomus " are joined, each with its own blanks, which gives
        // the double blank in the expected text.
        InstanceOptions options =
            Queried({Entry(L"STARTUP", L"A", L"2.0"), Entry(L"one", L"B"), Entry(L"two", L"C")}, c.installed);
        // Set after the query, as a choice made in the dialog would be.
        options.mode = c.mode;
        options.selected = c.selected;
        const InstanceMsiOptions msi = GetInstanceMsiOptions(options);
        EXPECT_EQ(msi.text, c.text) << c.what;
        EXPECT_EQ(msi.mode, c.reported) << c.what;
    }

    std::wstring commandLine = L" /i";
    InstanceOptions given(commandLine);
    given.entries = {Entry(L"STARTUP", L"A"), Entry(L"one", L"B")};
    given.selected = 1;
    // Even with an entry selected nothing is added, because the command line already holds the
    // choice.
    EXPECT_EQ(GetInstanceMsiOptions(given).text, L"");
}

TEST(InstanceOptions, ThePreselectionIsANewInstanceWherePossibleElseTheFirstInstalledEntry)
{
    // With A free a new instance is possible and no entry is selected. With A and B both installed
    // none is left, so the choice falls on maintaining entry 0.
    struct Case {
        std::map<std::wstring, std::wstring> installed;
        InstanceMode mode;
        std::optional<std::size_t> selected;
    } cases[] = {
        {{{L"B", L"2.0"}}, NewInstance, std::nullopt},
        {{{L"A", L"2.0"}, {L"B", L"2.0"}}, MaintainInstance, 0},
    };
    for (const Case& c : cases) {
        InstanceOptions options = Queried({Entry(L"STARTUP", L"A", L"2.0"), Entry(L"one", L"B")}, c.installed);
        PreselectInstance(options);
        EXPECT_EQ(options.mode, c.mode) << c.installed.size();
        EXPECT_EQ(options.selected, c.selected) << c.installed.size();
    }
}

TEST(InstanceOptions, InstancesComeFromStartupThenTheNumberedInstancesUpToAGap)
{
    IniDocument document;
    // There is no inst3, so the count stops after inst2 and the section "four" is never used:
    // STARTUP, one and two make three entries.
    ParseIniText(document, L"[STARTUP]\r\nProductCode={A}\r\nProductVersion=1.2.3\r\n"
                           L"[INSTANCES]\r\ninst1=one\r\ninst2=two\r\ninst4=four\r\n"
                           L"[one]\r\nProductCode={B}\r\n[two]\r\nProductCode={C}\r\n[four]\r\nProductCode={D}\r\n");
    std::wstring commandLine = L" /qb";
    InstanceOptions options(commandLine);
    CollectInstances(options, document);
    // An ASSERT, as the checks below index into the entries.
    ASSERT_EQ(options.entries.size(), 3u);
    EXPECT_EQ(options.entries[0].productCode, L"{A}");
    // The three-part 1.2.3 is filled up with a zero.
    EXPECT_TRUE(Version::Equals(options.entries[0].version, Version(1, 2, 3, 0)));
    EXPECT_EQ(options.entries[1].sectionName, L"one");
    EXPECT_EQ(options.entries[1].productCode, L"{B}");
    EXPECT_EQ(options.entries[2].sectionName, L"two");
    EXPECT_EQ(options.entries[2].productCode, L"{C}");

    std::wstring given = L" /n {B}";
    InstanceOptions fromCommandLine(given);
    CollectInstances(fromCommandLine, document);
    EXPECT_TRUE(fromCommandLine.entries.empty());

    // Without a STARTUP section there is no entry for the package's own product, and the numbered
    // instances are then not collected either.
    IniDocument withoutStartup;
    ParseIniText(withoutStartup, L"[INSTANCES]\r\ninst1=one\r\n[one]\r\nProductCode={B}\r\n");
    InstanceOptions none(commandLine);
    CollectInstances(none, withoutStartup);
    EXPECT_TRUE(none.entries.empty());
}

}  // namespace
