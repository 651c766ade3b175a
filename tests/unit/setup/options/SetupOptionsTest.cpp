/*
 * Checks how an INI document becomes setup options, prerequisites and product instances, and how
 * the options then behave. Most tests build a document from lines, read it with ReadAll and look
 * at the resulting fields; startup and instance entries are read straight from the document.
 * Folder options are tested through their getters, since expansion happens there, and the checking
 * rules on prerequisites built by hand, without an INI. The last test reads a file made by the
 * package builder, which runs the whole path from bytes to options.
 */
#include "setup/instances/InstanceEntry.h"
#include "setup/options/IniFile.h"
#include "setup/options/SetupOptions.h"
#include "tests/NarrowText.h"
#include "tests/unit/MsiFixture.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <tuple>

namespace {

// An INI document of the given lines, each ended with CR LF.
IniDocument Ini(const std::vector<std::wstring_view>& lines)
{
    // Needs no byte-order mark, because ParseIniText takes characters and not bytes.
    std::wstring text;
    for (std::wstring_view line : lines)
        text.append(line).append(L"\r\n");
    IniDocument document;
    ParseIniText(document, text);
    return document;
}

// The sections and keys that the document lacks keep the defaults of a new SetupOptions, which the
// tests for missing and misspelt names build on.
SetupOptions ReadOptions(const IniDocument& document)
{
    SetupOptions options;
    options.ReadAll(document);
    return options;
}

std::wstring TempFolder()
{
    wchar_t buffer[MAX_PATH];
    // The text ends with a backslash, so the tables can append a folder name to it directly.
    return std::wstring(buffer, ::GetTempPathW(MAX_PATH, buffer));
}

// The one place that spells out the defaults, for a document that sets nothing the reader knows.
void ExpectDefaults(const GeneralOptions& general, const LaunchConditions& conditions, const std::string& what)
{
    for (const std::wstring* text :
         {&general.mainAppCmdLine, &general.options, &general.minWIVer, &general.downloadFolder, &general.mainAppURL,
          &general.mainAppMD5, &general.languageList, &general.extractionFolder, &general.langs,
          &general.packageCode, &general.defaultProdCode, &general.productCode, &general.upgradeCode})
        EXPECT_EQ(*text, L"") << what;
    // 0 is what any value but the two known words gives; "minimum" is 1 and "complete" is 2.
    EXPECT_EQ(general.keepFiles, 0) << what;
    EXPECT_FALSE(general.packJars || general.allPlatforms || general.extUI) << what;

    EXPECT_EQ(conditions.minWin9xVer, 0) << what;
    // These two defaults are not 0, so a structure that was merely zeroed would fail here. A
    // prerequisite starts with the same 1 and 2.
    EXPECT_EQ(conditions.minWinNTVer, 1) << what;
    EXPECT_EQ(conditions.minWinNT64Ver, 2) << what;
    for (const std::wstring* text :
         {&conditions.minWin9xName, &conditions.minWinNTName, &conditions.minWinNT64Name, &conditions.minIEVer,
          &conditions.minIEVerName, &conditions.minIISVer, &conditions.minDotNETVer, &conditions.minScreenRes,
          &conditions.minColorQuality, &conditions.minPhisicalMem, &conditions.minAcrobatReaderVer,
          &conditions.minDirectXVer, &conditions.minJREVer, &conditions.office2003App, &conditions.office2007App,
          &conditions.xnaFramework})
        EXPECT_EQ(*text, L"") << what;
    EXPECT_FALSE(conditions.adminPrivileges || conditions.activeInternetConnection) << what;
}

// Section and key names count with their case. In the last row [generaloptions] is not found at
// all, while [GlobalLaunchConds] is found but its lower-case keys are not, so both levels are
// tried.
TEST(SetupOptions, EmptyAndMissingSectionsKeepTheDefaults)
{
    const struct {
        const char* what;
        IniDocument document;
    } cases[] = {
        {"empty document", {}},
        {"empty sections", Ini({L"[GeneralOptions]", L"[GlobalLaunchConds]", L"[PREREQUISITES]", L"[INSTANCES]",
                                L"[STARTUP]"})},
        {"keys of other sections", Ini({L"[Other]", L"Options=qb", L"MinWinNTVer=30", L"AdminPrivileges=1",
                                        L"App1=Other"})},
        {"names in the wrong case", Ini({L"[generaloptions]", L"Options=qb", L"[GlobalLaunchConds]",
                                         L"adminprivileges=1", L"minwinntver=30"})},
    };
    for (const auto& c : cases) {
        SetupOptions options = ReadOptions(c.document);
        ExpectDefaults(options.general, options.launchConditions, c.what);
        EXPECT_TRUE(options.prerequisites.empty()) << c.what;
        InstanceEntry entry;
        // The instance readers work on the document and not on the options, so each document is
        // given to them directly. Without their sections they report false.
        EXPECT_FALSE(ReadStartup(c.document, entry)) << c.what;
        EXPECT_FALSE(ReadInstance(c.document, 1, entry)) << c.what;
    }
}

TEST(SetupOptions, EveryGeneralOptionAndLaunchCondition)
{
    // Each key has a value different from its default, so a key that is misspelt in the reader or
    // stored in the wrong field shows up below.
    SetupOptions options = ReadOptions(Ini({
        L"[GeneralOptions]",
        L"MainAppCmdLine=/qb INSTALLDIR=\"[ProgramFilesFolder]App\"",
        L"Options=qbhu",
        L"MinWIVer=3.1",
        L"DownloadFolder=[TempFolder]Downloads",
        L"MainAppURL=http://127.0.0.1/app",
        L"MainAppMD5=0123456789ABCDEF0123456789abcdef",
        L"LanguageList=1033;1031",
        L"ExtractionFolder=[TempFolder]Extract",
        L"KeepFiles=complete",
        L"PackJars=TRUE",
        L"AllPlatforms=True",
        L"Langs=1033,1031",
        L"PackageCode={11111111-2222-3333-4444-555555555555}",
        L"DefaultProdCode={AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}",
        L"ProductCode=1033:{A} 1031:{B}",
        L"UpgradeCode={CCCCCCCC-0000-0000-0000-000000000000}",
        L"ExtUI=true",
        L"[GlobalLaunchConds]",
        L"MinWin9xVer=46",
        L"MinWin9xName=no Windows 9x",
        L"MinWinNTVer= 21",
        L"MinWinNTName=Windows 2000 SP4",
        L"MinWinNT64Ver=-1x",
        L"MinWinNT64Name=any 64-bit",
        L"MinIEVer=6.0",
        L"MinIEVerName=Internet Explorer 6",
        L"MinIISVer=5.0",
        L"MinDotNETVer=2.0",
        L"MinScreenRes=1024x768",
        L"MinColorQuality=16",
        L"MinPhisicalMem=256",
        L"AdminPrivileges=0",
        L"ActiveInternetConnection=",
        L"MinAcrobatReaderVer=7",
        L"MinDirectXVer=9.0c",
        L"MinJREVer=1.6",
        L"Office2003App=Microsoft Word",
        L"Office2007App=Microsoft Excel",
        L"XNAFramework=2.0",
    }));
    const GeneralOptions& general = options.general;
    EXPECT_EQ(general.mainAppCmdLine, L"/qb INSTALLDIR=\"[ProgramFilesFolder]App\"");
    EXPECT_EQ(general.options, L"qbhu");
    EXPECT_EQ(general.minWIVer, L"3.1");
    // Reading leaves the download folder as written; the reference in it is expanded later, by
    // GetDownloadFolder.
    EXPECT_EQ(general.downloadFolder, L"[TempFolder]Downloads");
    EXPECT_EQ(general.mainAppURL, L"http://127.0.0.1/app");
    EXPECT_EQ(general.mainAppMD5, L"0123456789ABCDEF0123456789abcdef");
    EXPECT_EQ(general.languageList, L"1033;1031");
    // Reading adds the closing backslash to the extraction folder but does not expand it yet.
    EXPECT_EQ(general.extractionFolder, L"[TempFolder]Extract\\");
    EXPECT_EQ(general.keepFiles, 2);
    EXPECT_TRUE(general.packJars);
    EXPECT_TRUE(general.allPlatforms);
    EXPECT_EQ(general.langs, L"1033,1031");
    EXPECT_EQ(general.packageCode, L"{11111111-2222-3333-4444-555555555555}");
    EXPECT_EQ(general.defaultProdCode, L"{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}");
    EXPECT_EQ(general.productCode, L"1033:{A} 1031:{B}");
    EXPECT_EQ(general.upgradeCode, L"{CCCCCCCC-0000-0000-0000-000000000000}");
    EXPECT_TRUE(general.extUI);

    const LaunchConditions& conditions = options.launchConditions;
    EXPECT_EQ(conditions.minWin9xVer, 46);
    EXPECT_EQ(conditions.minWin9xName, L"no Windows 9x");
    // The blank in "MinWinNTVer= 21" is dropped before the number is read.
    EXPECT_EQ(conditions.minWinNTVer, 21);
    EXPECT_EQ(conditions.minWinNTName, L"Windows 2000 SP4");
    // The number ends at the first character that does not belong to it, so "-1x" gives -1 and a
    // negative value is kept.
    EXPECT_EQ(conditions.minWinNT64Ver, -1);
    EXPECT_EQ(conditions.minWinNT64Name, L"any 64-bit");
    EXPECT_EQ(conditions.minIEVer, L"6.0");
    EXPECT_EQ(conditions.minIEVerName, L"Internet Explorer 6");
    EXPECT_EQ(conditions.minIISVer, L"5.0");
    EXPECT_EQ(conditions.minDotNETVer, L"2.0");
    EXPECT_EQ(conditions.minScreenRes, L"1024x768");
    EXPECT_EQ(conditions.minColorQuality, L"16");
    EXPECT_EQ(conditions.minPhisicalMem, L"256");
    // Presence alone asks for them.
    EXPECT_TRUE(conditions.adminPrivileges);
    EXPECT_TRUE(conditions.activeInternetConnection);
    EXPECT_EQ(conditions.minAcrobatReaderVer, L"7");
    EXPECT_EQ(conditions.minDirectXVer, L"9.0c");
    EXPECT_EQ(conditions.minJREVer, L"1.6");
    EXPECT_EQ(conditions.office2003App, L"Microsoft Word");
    EXPECT_EQ(conditions.office2007App, L"Microsoft Excel");
    EXPECT_EQ(conditions.xnaFramework, L"2.0");
}

// The two options differ in how they compare. KeepFiles needs its word in lower case, so
// "Complete" gives 0, while PackJars takes "true" in any case but neither "yes" nor "1". The blank
// in "PackJars=true " is gone before the comparison.
TEST(SetupOptions, ValuesThatAreReadByTheirOwnRules)
{
    const struct {
        std::wstring_view line;
        int keepFiles;
        bool packJars;
    } general[] = {
        {L"KeepFiles=complete", 2, false}, {L"KeepFiles=minimum", 1, false}, {L"KeepFiles=Complete", 0, false},
        {L"KeepFiles=all", 0, false},      {L"PackJars=TRUE", 0, true},      {L"PackJars=tRuE", 0, true},
        {L"PackJars=yes", 0, false},       {L"PackJars=1", 0, false},        {L"PackJars=true ", 0, true},
    };
    for (const auto& c : general) {
        // One line to a document, so a row also shows that the other option keeps its default.
        SetupOptions options = ReadOptions(Ini({L"[GeneralOptions]", c.line}));
        EXPECT_EQ(options.general.keepFiles, c.keepFiles) << Narrow(c.line);
        EXPECT_EQ(options.general.packJars, c.packJars) << Narrow(c.line);
    }

    // A name without its minimum is not read.
    SetupOptions names = ReadOptions(Ini({L"[GlobalLaunchConds]", L"MinWinNTName=Windows XP", L"MinWin9xName=Me",
                                          L"MinWinNT64Name=XP x64", L"MinIEVerName=IE 6"}));
    // The names are present in the INI, yet stay empty because the version key that belongs to
    // each is missing.
    EXPECT_EQ(names.launchConditions.minWinNTName, L"");
    EXPECT_EQ(names.launchConditions.minWin9xName, L"");
    EXPECT_EQ(names.launchConditions.minWinNT64Name, L"");
    EXPECT_EQ(names.launchConditions.minIEVerName, L"");
    EXPECT_EQ(names.launchConditions.minWinNTVer, 1);
}

// Three prerequisites in the list, each section with its own source.
IniDocument PrerequisiteIni(std::initializer_list<std::wstring_view> extra = {})
{
    // [Runtime] has both SetupFile and Url, and [Web Tool] has both Url and OpenSite, so the order
    // in which sources are tried decides the outcome. [Site] has Url alone.
    std::vector<std::wstring_view> lines{
        L"[PREREQUISITES]",
        L"App1=Runtime",
        L"App2=Web Tool",
        L"App3=Site",
        L"[Runtime]",
        L"SetupFile=runtime\\setup.exe",
        L"Url=http://127.0.0.1/ignored.exe",
        L"VerMin=1.0",
        L"VerMax=2.0",
        L"CommandLine=/quiet [TempFolder]",
        L"Options=x",
        L"MD5=0123456789abcdef0123456789abcdef",
        L"ExactSize=1024",
        L"Folder=Runtime",
        L"Operator=1",
        L"SearchType1=0",
        L"SearchString1=[SystemFolder]msi.dll",
        L"VerMin1=3.1",
        L"SearchType2=9",
        L"SearchString2=HKLM\\Software\\Test\\Value",
        L"RefContent2=G10",
        L"SearchCmdLine2=/check",
        L"VerMax2=5",
        L"MinWin9xVer=46",
        L"MinWinNTVer=21",
        L"MinWinNT64Ver=25",
        L"LanguageList=1033;1031",
        L"[Web Tool]",
        L"Url=[TempFolder]tool.exe",
        L"OpenSite=%PREREQUISITE_TEST_SITE%",
        L"ParentPrereq=Runtime",
        L"LanguageList=1033;",
        L"[Site]",
        L"Url=%PREREQUISITE_TEST_SITE%/download",
    };
    // Extra lines come after the [Site] section, so they must begin with a header of their own or
    // they would become entries of [Site].
    lines.insert(lines.end(), extra.begin(), extra.end());
    return Ini(lines);
}

TEST(SetupOptions, PrerequisitesWithTheirSourcesAndSearches)
{
    ::SetEnvironmentVariableW(L"PREREQUISITE_TEST_SITE", L"http://127.0.0.1:8080");
    // The variable is set just around this call. Web sources are therefore expanded while the
    // options are read, and later checks do not depend on the environment.
    SetupOptions options = ReadOptions(PrerequisiteIni());
    ::SetEnvironmentVariableW(L"PREREQUISITE_TEST_SITE", nullptr);
    // Stops the test when an entry is missing, because the references below index into the vector.
    ASSERT_EQ(options.prerequisites.size(), 3u);

    const Prerequisite& runtime = options.prerequisites[0];
    EXPECT_EQ(runtime.name, L"Runtime");
    // SetupFile comes first and is not expanded.
    EXPECT_EQ(runtime.kind, kSetupFileSource);
    EXPECT_EQ(runtime.source, L"runtime\\setup.exe");
    EXPECT_EQ(runtime.verMin, L"1.0");
    EXPECT_EQ(runtime.verMax, L"2.0");
    // A command line keeps its references at this point, unlike a web source.
    EXPECT_EQ(runtime.commandLine, L"/quiet [TempFolder]");
    EXPECT_EQ(runtime.options, L"x");
    EXPECT_EQ(runtime.md5, L"0123456789abcdef0123456789abcdef");
    EXPECT_EQ(runtime.exactSize, 1024);
    EXPECT_EQ(runtime.folder, L"Runtime");
    // An absent ParentPrereq gives an empty text, which stands for no parent.
    EXPECT_EQ(runtime.parentPrereq, L"");
    EXPECT_EQ(runtime.searchOperator, 1);
    EXPECT_EQ(runtime.minWin9xVer, 46);
    EXPECT_EQ(runtime.minWinNTVer, 21);
    EXPECT_EQ(runtime.minWinNT64Ver, 25);
    // A missing closing semicolon is added: "1033;1031" becomes "1033;1031;", while "1033;" below
    // is not given a second one and an absent list stays empty. Each id is then followed by a
    // semicolon.
    EXPECT_EQ(runtime.languageList, L"1033;1031;");
    EXPECT_EQ(runtime.state, kPrerequisiteNotEvaluated);
    EXPECT_FALSE(runtime.checked || runtime.downloaded);
    EXPECT_TRUE(runtime.searchResults.empty());
    // Searches are numbered from 1 in the INI and from 0 here, so SearchType1 and its fellows land
    // in searches[0].
    ASSERT_EQ(runtime.searches.size(), 2u);
    EXPECT_EQ(runtime.searches[0].searchType, 0);
    EXPECT_EQ(runtime.searches[0].searchString, L"[SystemFolder]msi.dll");
    EXPECT_EQ(runtime.searches[0].verMin, L"3.1");
    // Each search has its own version limits: VerMax1 is absent and gives an empty text, and the
    // VerMax=2.0 of the prerequisite itself does not stand in for it.
    EXPECT_EQ(runtime.searches[0].verMax, L"");
    EXPECT_EQ(runtime.searches[1].searchType, 9);
    EXPECT_EQ(runtime.searches[1].searchString, L"HKLM\\Software\\Test\\Value");
    EXPECT_EQ(runtime.searches[1].refContent, L"G10");
    EXPECT_EQ(runtime.searches[1].searchCmdLine, L"/check");
    EXPECT_EQ(runtime.searches[1].verMax, L"5");

    // OpenSite before Url; web sources have their references expanded.
    const Prerequisite& tool = options.prerequisites[1];
    EXPECT_EQ(tool.kind, kOpenSiteSource);
    // OpenSite holds nothing but a variable, and its value at the time of reading is what is
    // stored.
    EXPECT_EQ(tool.source, L"http://127.0.0.1:8080");
    EXPECT_EQ(tool.parentPrereq, L"Runtime");
    EXPECT_EQ(tool.languageList, L"1033;");
    // This section names no Windows versions, so the defaults remain. They are the same as for the
    // launch conditions.
    EXPECT_EQ(tool.minWinNTVer, 1);
    EXPECT_EQ(tool.minWinNT64Ver, 2);
    EXPECT_TRUE(tool.searches.empty());

    const Prerequisite& site = options.prerequisites[2];
    EXPECT_EQ(site.kind, kUrlSource);
    EXPECT_EQ(site.source, L"http://127.0.0.1:8080/download");
    // Stays empty and does not become a lone semicolon.
    EXPECT_EQ(site.languageList, L"");
}

// The entries are read in order, App1, App2 and so on, and the reading stops for good at the first
// one that fails. With B lacking a source, App3=C is not read although its section is whole, and
// the count is 1.
TEST(SetupOptions, TheListEndsAtTheFirstPrerequisiteThatCannotBeRead)
{
    const struct {
        const char* what;
        IniDocument document;
        // How many prerequisites come before the first failure. The row with SearchType3 but no
        // SearchString3 expects 0, since a broken search makes the whole prerequisite A fail, and
        // B after it is not tried.
        std::size_t read;
    } cases[] = {
        {"all three", PrerequisiteIni(), 3},
        {"a second list section is not looked at", PrerequisiteIni({L"[PREREQUISITES]", L"App4=Runtime"}), 3},
        {"App4 after the gap", Ini({L"[PREREQUISITES]", L"App1=A", L"App2=B", L"App4=D", L"[A]", L"SetupFile=a",
                                    L"[B]", L"SetupFile=b", L"[D]", L"SetupFile=d"}),
         2},
        {"a section without a source",
         Ini({L"[PREREQUISITES]", L"App1=A", L"App2=B", L"App3=C", L"[A]", L"SetupFile=a", L"[B]", L"CommandLine=/q",
              L"[C]", L"SetupFile=c"}),
         1},
        {"a missing section", Ini({L"[PREREQUISITES]", L"App1=A", L"App2=Missing", L"App3=A", L"[A]", L"Url=a"}), 1},
        {"a search type without its string",
         Ini({L"[PREREQUISITES]", L"App1=A", L"App2=B", L"[A]", L"SetupFile=a", L"SearchType1=5",
              L"SearchString1=HKCU\\x", L"SearchType2=5", L"SearchString2=HKCU\\y", L"SearchType3=5", L"[B]",
              L"SetupFile=b"}),
         0},
        {"a string without its search type ends the searches",
         Ini({L"[PREREQUISITES]", L"App1=A", L"[A]", L"SetupFile=a", L"SearchType1=5", L"SearchString1=HKCU\\x",
              L"SearchString2=HKCU\\y", L"SearchType3=5"}),
         1},
        {"the list's own section misspelt", Ini({L"[Prerequisites]", L"App1=A", L"[A]", L"SetupFile=a"}), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadOptions(c.document).prerequisites.size(), c.read) << c.what;

    // Takes the row by its index, so a row added before it has to move the 6 along. Search 2 has a
    // string but no type, which ends the searches without an error, so SearchType3 is not reached
    // and the prerequisite stays valid with one search.
    SetupOptions searches = ReadOptions(cases[6].document);
    ASSERT_EQ(searches.prerequisites.size(), 1u);
    EXPECT_EQ(searches.prerequisites[0].searches.size(), 1u);
}

// Instances are looked up one at a time by number, unlike the prerequisite list. inst4 is absent,
// and instance 5 is still found.
TEST(SetupOptions, InstancesAndTheStartupProduct)
{
    const IniDocument document = Ini({
        L"[STARTUP]",
        L"ProductCode={00000000-0000-0000-0000-000000000001}",
        L"ProductVersion=2.5.100",
        L"[INSTANCES]",
        L"inst1=Second",
        L"inst2=Third",
        L"inst3=NoCode",
        L"inst5=Fifth",
        L"[Second]",
        L"ProductCode={00000000-0000-0000-0000-000000000002}",
        L"[Third]",
        L"ProductCode={00000000-0000-0000-0000-000000000003}",
        L"[NoCode]",
        L"ProductVersion=1.0",
        L"[Fifth]",
        L"ProductCode={00000000-0000-0000-0000-000000000005}",
    });
    InstanceEntry startup;
    // Set to true beforehand, so the check below shows that reading resets both flags and does not
    // just leave them at their defaults.
    startup.installed = startup.older = true;
    ASSERT_TRUE(ReadStartup(document, startup));
    EXPECT_EQ(startup.productCode, L"{00000000-0000-0000-0000-000000000001}");
    // The text "2.5.100" has three parts; the fourth counts as 0.
    EXPECT_TRUE(Version::Equals(startup.version, Version(2, 5, 100, 0)));
    EXPECT_FALSE(startup.installed || startup.older);

    const struct {
        int n;
        bool read;
        // Left empty for the numbers that cannot be read: 3 names a section without a product
        // code, and 4 has no entry at all.
        std::wstring sectionName, productCode;
    } cases[] = {
        {1, true, L"Second", L"{00000000-0000-0000-0000-000000000002}"},
        {2, true, L"Third", L"{00000000-0000-0000-0000-000000000003}"},
        {3, false, L"", L""},
        {4, false, L"", L""},
        {5, true, L"Fifth", L"{00000000-0000-0000-0000-000000000005}"},
    };
    for (const auto& c : cases) {
        InstanceEntry entry;
        entry.installed = entry.older = true;
        // Version is not needed here: [Second], [Third] and [Fifth] have none and are read,
        // whereas the startup product needs both its code and its version.
        EXPECT_EQ(ReadInstance(document, c.n, entry), c.read) << c.n;
        // The fields of an entry that was not read are not checked, so callers should not count on
        // them.
        if (!c.read)
            continue;
        EXPECT_EQ(entry.sectionName, c.sectionName) << c.n;
        EXPECT_EQ(entry.productCode, c.productCode) << c.n;
        EXPECT_FALSE(entry.installed || entry.older) << c.n;
    }

    InstanceEntry noVersion;
    // Each of the two documents lacks one of the two keys that the startup product needs, and each
    // must be refused.
    EXPECT_FALSE(ReadStartup(Ini({L"[STARTUP]", L"ProductCode={X}"}), noVersion));
    EXPECT_FALSE(ReadStartup(Ini({L"[STARTUP]", L"ProductVersion=1.0"}), noVersion));
}

TEST(SetupOptions, OptionLettersAndLanguageIds)
{
    SetupOptions options = ReadOptions(Ini({L"[GeneralOptions]", L"Options=Qhu", L"Langs=1033, 1031,,x,70000"}));
    // The letters count with their case. "Qhu" holds Q, which HasOptionLetter finds as such, but
    // quiet asks for a small q.
    EXPECT_FALSE(options.IsQuiet());
    EXPECT_FALSE(options.IsBasicUi());
    EXPECT_TRUE(options.IsWelcomeHidden());
    EXPECT_TRUE(options.HasOptionLetter(L'u'));
    EXPECT_TRUE(options.HasOptionLetter(L'Q'));
    options.ForceQuiet();
    // The second call must add nothing. "Qhu" becomes "Qhuq" with the first, stays so with the
    // second, and ForceBasicUi then makes it "Qhuqb".
    options.ForceQuiet();
    options.ForceBasicUi();
    EXPECT_EQ(options.general.options, L"Qhuqb");
    EXPECT_TRUE(options.IsQuiet() && options.IsBasicUi());

    // 70000 keeps its low 16 bits, as a language id has no more.
    EXPECT_EQ(options.GetLangIds(), (std::vector<LANGID>{1033, 1031, 0, 0, 70000 & 0xFFFF}));
    EXPECT_TRUE(SetupOptions().GetLangIds().empty());
}

// A full path is valid for the two main folders and gets a closing backslash, while a relative one
// is valid just below the download folder and gets none. A value that breaks the rule gives an
// empty text in each place, so no row has both columns filled.
TEST(SetupOptions, EveryFolderOptionFollowsTheFolderRuleOrKeepsItsDefault)
{
    ::SetEnvironmentVariableW(L"FOLDER_TEST", L"C:\\Users\\..\\Windows");
    ::SetEnvironmentVariableW(L"FOLDER_TEST_A", L"C:\\zq_a");
    ::SetEnvironmentVariableW(L"FOLDER_TEST_B", L"%FOLDER_TEST_A%");
    // Ends with a backslash, so "[TempFolder]\Sub\\Folder\" expands to doubled backslashes in two
    // places, and the expected result has them reduced to one.
    const std::wstring temp = TempFolder();
    // The same value as an extraction folder, a download folder and a
    // prerequisite's folder below the download folder.
    const struct {
        // The rule is applied to the expanded text as well: "%FOLDER_TEST%\App" has no ".." as
        // written, but its variable brings one in, so the value is refused. In the same way
        // "redist\%FOLDER_TEST_A%" begins as a relative path and then gets a drive in its middle.
        std::wstring_view value;
        std::wstring folder;
        std::wstring subfolder;
    } cases[] = {
        {L"[TempFolder]My App", temp + L"My App\\", L""},
        {L"[TempFolder]", temp, L""},
        {L"[TempFolder]\\Sub\\\\Folder\\", temp + L"Sub\\Folder\\", L""},
        {L"C:\\Setup", L"C:\\Setup\\", L""},
        {L"Runtime", L"", L"Runtime"},
        {L"redist\\x86", L"", L"redist\\x86"},
        {L"C:\\zq\\..\\..\\..\\zq_ef", L"", L""},
        {L"C:\\zq\\.\\zq_ef", L"", L""},
        {L"redist\\..\\..\\x86", L"", L""},
        {L"C:\\%TEMP", L"", L""},
        {L"%TEMP", L"", L""},
        {L"%FOLDER_TEST_A%%FOLDER_TEST_B%", L"", L""},
        {L"%FOLDER_TEST%\\App", L"", L""},
        {L"%NO_SUCH_FOLDER_TEST%\\App", L"", L""},
        // Brackets and signs of a legal name are no references.
        {L"[NoSuchFolder]App", L"", L"[NoSuchFolder]App"},
        {L"C:\\Data [old]", L"C:\\Data [old]\\", L""},
        {L"[TempFolder]Data [x]", temp + L"Data [x]\\", L""},
        {L"Runtime [x86]", L"", L"Runtime [x86]"},
        // Unclosed, or naming no variable: a reference left as written.
        {L"C:\\Data 50%", L"", L""},
        {L"C:\\Data [old", L"", L""},
        {L"C:\\a%b\\c%d", L"", L""},
        {L"redist\\%FOLDER_TEST_A%", L"", L""},
        {L"[TempFolder]a:b", L"", L""},
        {L"", L"", L""},
    };
    for (const auto& c : cases) {
        // Adds the value to each failure message of this round, as the checks below do not name
        // it.
        SCOPED_TRACE(Narrow(c.value));
        const std::wstring value(c.value);
        // The prerequisite has a Url, because one without a source would not be read and its
        // folder could not be checked.
        SetupOptions options = ReadOptions(Ini({L"[GeneralOptions]", L"ExtractionFolder=" + value,
                                                L"DownloadFolder=" + value, L"[PREREQUISITES]", L"App1=Tool",
                                                L"[Tool]", L"Url=http://127.0.0.1/tool.exe", L"Folder=" + value}));
        EXPECT_EQ(options.GetExtractionFolder(), c.folder);
        EXPECT_EQ(options.GetDownloadFolder(), c.folder);
        ASSERT_EQ(options.prerequisites.size(), 1u);
        EXPECT_EQ(options.prerequisites[0].folder, c.subfolder);
    }
    // Removed after the loop and not before, since the getters inside it expand the references
    // when they are called.
    for (const wchar_t* name : {L"FOLDER_TEST", L"FOLDER_TEST_A", L"FOLDER_TEST_B"})
        ::SetEnvironmentVariableW(name, nullptr);
}

TEST(SetupOptions, TheExtractionFolderIsExpandedOnce)
{
    // The variable does not exist yet at this point, which shows that reading keeps the text and
    // leaves its expansion to the getter.
    SetupOptions options = ReadOptions(Ini({L"[GeneralOptions]", L"ExtractionFolder=%EXTRACTION_TEST%\\App"}));
    ::SetEnvironmentVariableW(L"EXTRACTION_TEST", L"C:\\First");
    EXPECT_EQ(options.GetExtractionFolder(), L"C:\\First\\App\\");
    ::SetEnvironmentVariableW(L"EXTRACTION_TEST", L"C:\\Second");
    // The variable has changed, but the first answer is kept. Files already extracted and files
    // still to come therefore share one folder, even if the environment changes during the run.
    EXPECT_EQ(options.GetExtractionFolder(), L"C:\\First\\App\\");
    ::SetEnvironmentVariableW(L"EXTRACTION_TEST", nullptr);
}

// Prerequisites of the given names, parents and states.
SetupOptions WithPrerequisites(std::initializer_list<std::tuple<std::wstring, std::wstring, int>> list)
{
    SetupOptions options;
    for (const auto& [name, parent, state] : list) {
        Prerequisite prerequisite;
        prerequisite.name = name;
        prerequisite.parentPrereq = parent;
        prerequisite.state = state;
        options.prerequisites.push_back(prerequisite);
    }
    return options;
}

// Gathers the flags in list order, so that a whole state can be compared with one literal.
std::vector<bool> Checked(const SetupOptions& options)
{
    std::vector<bool> checked;
    for (const Prerequisite& prerequisite : options.prerequisites)
        checked.push_back(prerequisite.checked);
    return checked;
}

// Checking spreads both ways, by parent name. Up, it reaches the parents that still have to be
// processed; down, the children that do. Items already present or not applicable are passed over
// unless they are the one asked for.
TEST(SetupOptions, CheckingFollowsParentsAndChildren)
{
    // A parent to download, with children to install, already present and not
    // applicable, and a grandchild to install.
    const auto family = [] {
        // Positions used by the steps: 0 Parent, 1 Child, 2 Present, 3 Other system, 4 Grandchild,
        // 5 Unrelated.
        return WithPrerequisites({{L"Parent", L"", kPrerequisiteToDownload},
                                  {L"Child", L"Parent", kPrerequisiteFromPackage},
                                  {L"Present", L"Parent", kPrerequisitePresent},
                                  {L"Other system", L"Parent", kPrerequisiteNotApplicable},
                                  {L"Grandchild", L"Child", kPrerequisiteOpenSite},
                                  {L"Unrelated", L"", kPrerequisiteToDownload}});
    };
    const struct {
        const char* what;
        // Applied in order to one family. With {0, true} then {1, false}, the first step checks 0,
        // 1 and 4; the second clears 1 and its child 4 and leaves the parent 0 checked.
        std::vector<std::pair<std::size_t, bool>> steps;
        std::vector<bool> checked;
    } cases[] = {
        {"checking a parent checks the children to process", {{0, true}},
         {true, true, false, false, true, false}},
        {"unchecking it unchecks them", {{0, true}, {0, false}}, {false, false, false, false, false, false}},
        {"checking a grandchild checks its parents", {{4, true}}, {true, true, false, false, true, false}},
        {"unchecking a child leaves its parent", {{0, true}, {1, false}},
         {true, false, false, false, false, false}},
        {"checking a present child checks its parent and keeps itself", {{2, true}},
         {true, true, true, false, true, false}},
    };
    for (const auto& c : cases) {
        // A new family for each row, so no checks are carried over from the row before.
        SetupOptions options = family();
        for (auto [index, checked] : c.steps)
            options.SetPrerequisiteChecked(index, checked);
        // The last row is the least obvious. Checking 2 checks its parent 0, and that in turn
        // checks 1 and through it 4, so one step ends with four items checked.
        EXPECT_EQ(Checked(options), c.checked) << c.what;
    }

    // A present parent is not checked for its child.
    SetupOptions present = WithPrerequisites({{L"P", L"", kPrerequisitePresent}, {L"C", L"P", kPrerequisiteToDownload}});
    present.SetPrerequisiteChecked(1, true);
    EXPECT_EQ(Checked(present), (std::vector<bool>{false, true}));
}

// Each item is the other's parent and also its child, so following the names without a stop would
// never end. A failure here shows as a hang or a stack overflow and not as a failed check.
TEST(SetupOptions, ParentsThatNameEachOtherDoNotCheckForever)
{
    SetupOptions options = WithPrerequisites({{L"B", L"C", kPrerequisiteFromPackage}, {L"C", L"B", kPrerequisiteNotEvaluated}});
    // The second item starts out checked but not evaluated, so it is not one to process. The walk
    // has to end even when the two flags do not agree.
    options.prerequisites[1].checked = true;
    options.SetPrerequisiteChecked(0, true);
    EXPECT_TRUE(options.prerequisites[0].checked);

    // The shortest loop, an item that is its own parent: it must end up checked, with the call
    // returning.
    SetupOptions self = WithPrerequisites({{L"A", L"A", kPrerequisiteToDownload}});
    self.SetPrerequisiteChecked(0, true);
    EXPECT_EQ(Checked(self), (std::vector<bool>{true}));
}

// From the package, to download and open site count as work to do; present, not applicable and not
// evaluated do not. One such item among others is enough, and an empty list has none.
TEST(SetupOptions, AnyPrerequisiteToProcess)
{
    const struct {
        std::vector<int> states;
        bool any;
    } cases[] = {
        {{}, false},
        {{kPrerequisitePresent, kPrerequisiteNotApplicable, kPrerequisiteNotEvaluated}, false},
        {{kPrerequisitePresent, kPrerequisiteFromPackage}, true},
        {{kPrerequisiteToDownload}, true},
        {{kPrerequisiteOpenSite}, true},
    };
    for (const auto& c : cases) {
        SetupOptions options;
        for (int state : c.states) {
            options.prerequisites.emplace_back();
            options.prerequisites.back().state = state;
        }
        EXPECT_EQ(options.AnyPrerequisiteToProcess(), c.any) << c.states.size();
    }
}

// The INI as the package builder writes it beside a package: every section,
// and text beyond ASCII.
TEST(SetupOptions, TheIniBesideAPackageAsTheBuilderWritesIt)
{
    const std::wstring path = FixturePath(L"options\\options.ini");
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    // Supplies the size for the load below, so the test cannot go on without it.
    ASSERT_TRUE(::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &attributes));
    IniDocument document;
    // The INI is a file of its own here, so the range starts at offset 0 and covers the whole
    // file. The low half of the size is enough for a small file.
    ASSERT_EQ(LoadIniFromArchive(document, path, 0, attributes.nFileSizeLow), 0);

    SetupOptions options = ReadOptions(document);
    EXPECT_TRUE(options.IsBasicUi() && options.IsWelcomeHidden() && !options.IsQuiet());
    EXPECT_EQ(options.general.keepFiles, 1);
    EXPECT_TRUE(options.general.packJars);
    EXPECT_EQ(options.GetLangIds(), (std::vector<LANGID>{1033, 1031}));
    EXPECT_EQ(options.GetExtractionFolder(), TempFolder() + L"Options Fixture\\");
    EXPECT_EQ(options.launchConditions.minWinNTVer, 21);
    // Written with escapes, so the comparison does not depend on the encoding of this source. It
    // fails if characters are lost or changed between the file's bytes and the option.
    EXPECT_EQ(options.launchConditions.minWinNTName,
              L"Windows 2000 Service Pack 4 \u2013 \u201E\u00DCn\u00EFc\u00F6d\u00E9\u201C \u65E5\u672C\u8A9E");
    EXPECT_TRUE(options.launchConditions.adminPrivileges);
    ASSERT_EQ(options.prerequisites.size(), 2u);
    // at() throws when there is no search, which the test framework reports as a failure, where
    // plain indexing would read past the end.
    EXPECT_EQ(options.prerequisites[0].searches.at(0).searchString, L"[SystemFolder]msi.dll");
    EXPECT_EQ(options.prerequisites[0].languageList, L"1033;1031;");
    EXPECT_EQ(options.prerequisites[1].kind, kOpenSiteSource);
    EXPECT_EQ(options.prerequisites[1].parentPrereq, L"Runtime");

    InstanceEntry startup, second;
    ASSERT_TRUE(ReadStartup(document, startup));
    // The version in the file has to come out with 0 as its fourth part.
    EXPECT_TRUE(Version::Equals(startup.version, Version(1, 2, 3, 0)));
    // ASSERT, because the product code is looked at only after a successful read.
    ASSERT_TRUE(ReadInstance(document, 1, second));
    EXPECT_EQ(second.productCode, L"{C0FFEE00-0000-0000-0000-000000000003}");
}

}  // namespace
