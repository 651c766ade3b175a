/*
 * Feeds msiexec-style token lists to ParseMsiexecOptions and checks the InstallOptions that come
 * out, along with the result code. Most tests go through a small holder that owns the tokens and
 * parses them while it is being built, so a test only has to read the result. The last two tests
 * go further: one resets options that are already filled, the other hands a raw command line to
 * MsiexecRunner::Run, which splits it into tokens itself.
 */
#include "core/ResourceModule.h"
#include "session/run/MsiexecRunner.h"

#include <gtest/gtest.h>

namespace {

// Members are initialised in the order they are declared, whatever the constructor's list says:
// the runner is built from the tokens, and the parse that gives the result needs the runner.
// Moving result or runner up would use a member before it exists.
struct Parsed {
    std::vector<std::wstring> tokens;
    MsiexecRunner runner{tokens};
    unsigned result;

    explicit Parsed(std::vector<std::wstring> given) : tokens(std::move(given)), result(ParseMsiexecOptions(runner)) {}
    const InstallOptions& options() const { return runner.options; }
};

TEST(MsiexecOptions, ModesAndPackage)
{
    struct Case {
        std::vector<std::wstring> tokens;
        InstallMode mode;
        // Both stay false for plain /j forms such as /jx, which still select Advertise; /ju sets
        // the first and /jm the second.
        bool perUser, perMachine;
    } cases[] = {
        {{L"/i", L"a.msi"}, InstallMode::Install, false, false},
        {{L"/package", L"a.msi"}, InstallMode::Install, false, false},
        {{L"/a", L"a.msi"}, InstallMode::Administrative, false, false},
        {{L"/jm", L"a.msi"}, InstallMode::Advertise, false, true},
        {{L"/ju", L"a.msi"}, InstallMode::Advertise, true, false},
        {{L"/jx", L"a.msi"}, InstallMode::Advertise, false, false},
        {{L"/x", L"a.msi"}, InstallMode::Uninstall, false, false},
        {{L"/uninstall", L"a.msi"}, InstallMode::Uninstall, false, false},
        {{L"/r", L"a.msi"}, InstallMode::Repair, false, false},
        {{L"/p", L"a.msi"}, InstallMode::Patch, false, false},
        {{L"/fvomus", L"a.msi"}, InstallMode::Reinstall, false, false},
    };
    for (const Case& c : cases) {
        Parsed parsed(c.tokens);
        EXPECT_EQ(parsed.result, 0u) << c.tokens[0];
        EXPECT_EQ(parsed.options().mode, c.mode) << c.tokens[0];
        EXPECT_EQ(parsed.options().packagePath, L"a.msi") << c.tokens[0];
        EXPECT_EQ(parsed.options().advertisePerUser, c.perUser) << c.tokens[0];
        EXPECT_EQ(parsed.options().advertisePerMachine, c.perMachine) << c.tokens[0];
    }
}

TEST(MsiexecOptions, FlagsLevelsAndProperties)
{
    // The switches are mixed with properties on purpose: parsing has to go on with switches after
    // the first NAME=value token.
    Parsed parsed({L"/i", L"a.msi", L"/qb", L"TARGETDIR=C:\\x=y", L"/quiet", L"/passive", L"/norestart",
                   L"/promptrestart", L"/forcerestart", L"/n", L"{CODE}", L"P=1", L"P=2", L"EMPTY="});
    ASSERT_EQ(parsed.result, 0u);
    const InstallOptions& o = parsed.options();
    // The level comes from /qb; the later /quiet and /passive set their own flags and leave it at
    // 3.
    EXPECT_EQ(o.uiLevel, 3);
    EXPECT_TRUE(o.quiet && o.passive && o.noRestart && o.promptRestart && o.forceRestart);
    EXPECT_EQ(o.instanceCode, L"{CODE}");
    // The token is split at its first equals sign, so the second one stays in the value.
    EXPECT_EQ(o.GetProperty(L"TARGETDIR"), L"C:\\x=y");
    // P is given twice and the later value replaces the earlier one.
    EXPECT_EQ(o.GetProperty(L"P"), L"2");
    // GetProperty also gives an empty text for a name that was not set, as the next check shows,
    // so the map itself is asked whether EMPTY was stored.
    EXPECT_EQ(o.properties.count(L"EMPTY"), 1u);
    EXPECT_EQ(o.GetProperty(L"targetdir"), L"");
    // An index into the tokens, counted from zero: /i is 0, a.msi 1, /qb 2 and TARGETDIR 3.
    // Switches after it do not move it.
    EXPECT_EQ(o.firstPropertyArgument, 3u);
    EXPECT_FALSE(o.IsSecondSequence());
}

TEST(MsiexecOptions, UiLevels)
{
    std::pair<const wchar_t*, int> cases[] = {{L"/q", 2}, {L"/qn", 2}, {L"/qb", 3}, {L"/qr", 4}, {L"/qf", 5}};
    for (auto [option, level] : cases)
        EXPECT_EQ(Parsed({option}).options().uiLevel, level) << option;
}

TEST(MsiexecOptions, LogAndReinstallLetters)
{
    Parsed verbose({L"/l*vx", L"log.txt"});
    // The modes are combined as bits, here 0x4C00 in all.
    EXPECT_EQ(verbose.options().logModes, 0x4000u | 0x400u | 0x800u);
    EXPECT_EQ(verbose.options().logFile, L"log.txt");

    Parsed named({L"/log", L"log.txt"});
    // The long form takes a file name but no mode letters, so the mask stays zero.
    EXPECT_EQ(named.options().logModes, 0u);
    EXPECT_EQ(named.options().logFile, L"log.txt");

    Parsed reinstall({L"/rvomus", L"a.msi"});
    // Five letters follow the r and five bits are expected, 0x3C2 together.
    EXPECT_EQ(reinstall.options().reinstallModes, 0x200u | 0x2u | 0x80u | 0x40u | 0x100u);
}

TEST(MsiexecOptions, TransformsKeepEmptyInnerPieces)
{
    // The first list gives three pieces, the middle one empty, and the second /t appends to them
    // instead of replacing them.
    Parsed parsed({L"/t", L"a.mst;;b.mst", L"/t", L"c.mst"});
    EXPECT_EQ(parsed.options().transforms, (std::vector<std::wstring>{L"a.mst", L"", L"b.mst", L"c.mst"}));
}

TEST(MsiexecOptions, BadCommandLines)
{
    struct Case {
        std::vector<std::wstring> tokens;
        // What was parsed before the bad token is kept: the path is a.msi where the package came
        // first, and empty where the first switch already failed. /I and /P fail because switches
        // are case-sensitive.
        const wchar_t* packagePath;
    } cases[] = {
        {{}, L""},
        {{L"/i"}, L""},
        {{L"/p"}, L""},
        {{L"/P", L"patch.msp"}, L""},
        {{L"/I", L"a.msi"}, L""},
        {{L"/qb-"}, L""},
        {{L"/i", L"a.msi", L"/bogus"}, L"a.msi"},
        {{L"/i", L"a.msi", L"/log"}, L"a.msi"},
        // The execute phase's command line could not carry the name whole.
        {{L"/i", L"a.msi", L"MY PROP=1"}, L"a.msi"},
    };
    for (const Case& c : cases) {
        Parsed parsed(c.tokens);
        // An empty list has no first token to index, hence the substitute text; the message shows
        // the text's length.
        EXPECT_EQ(parsed.result, kErrorInvalidCommandLine) << (c.tokens.empty() ? L"(none)" : c.tokens[0]).size();
        EXPECT_EQ(parsed.options().packagePath, c.packagePath);
        EXPECT_TRUE(parsed.options().properties.empty());
    }
}

TEST(MsiexecOptions, ResetKeepsTextsAndClearsFlags)
{
    Parsed parsed({L"/i", L"a.msi", L"/qn", L"/quiet", L"/l*", L"x.log", L"A=1"});
    InstallOptions& o = parsed.runner.options;
    // The tokens are not parsed again: /qn is still among them, yet the level becomes 5 and not 2.
    o.Reset(parsed.tokens);
    EXPECT_EQ(o.uiLevel, 5);
    EXPECT_FALSE(o.quiet);
    EXPECT_EQ(o.logModes, 0u);
    EXPECT_EQ(o.packagePath, L"a.msi");
    EXPECT_EQ(o.logFile, L"x.log");
    EXPECT_EQ(o.GetProperty(L"A"), L"1");
    // This property alone turns the same options into those of a second sequence.
    o.SetProperty(L"CLIENTPROCESSID", L"12");
    EXPECT_TRUE(o.IsSecondSequence());
}

TEST(MsiexecRunner, RunParsesItsOwnTokensWithTheExecutablesResources)
{
    // A named list, so that it outlives the runner built from it.
    const std::vector<std::wstring> none;
    MsiexecRunner runner(none);
    // Set beforehand to show that Run clears flags left from earlier, since its own command line
    // has no /quiet.
    runner.options.quiet = true;
    const HMODULE own = ::GetModuleHandleW(nullptr);
    // Any module other than the executable's would do; kernel32 is loaded in every Windows
    // process.
    SetResourceModule(::GetModuleHandleW(L"kernel32.dll"));
    // A repair is msiexec.exe's, which finds nothing to repair here.
    EXPECT_NE(runner.Run(L" /r \"C:\\Pkg Dir\\a.msi\" /qn P=1"), 0);
    // SetResourceModule returns the module that was set before, so this call checks what Run left
    // behind and also restores it for the tests that follow.
    EXPECT_EQ(SetResourceModule(own), own);
    EXPECT_EQ(runner.options.mode, InstallMode::Repair);
    EXPECT_EQ(runner.options.packagePath, L"C:\\Pkg Dir\\a.msi");
    EXPECT_EQ(runner.options.uiLevel, 2);
    EXPECT_FALSE(runner.options.quiet);
    EXPECT_EQ(runner.options.GetProperty(L"P"), L"1");
    ASSERT_NE(runner.options.arguments, nullptr);
    // The tokens are /r, the path, /qn and P=1: the leading blank makes no token, and the quotes
    // keep the path with its space in one piece.
    EXPECT_EQ(runner.options.arguments->size(), 4u);
    EXPECT_EQ(runner.options.firstPropertyArgument, 3u);
}

}  // namespace
