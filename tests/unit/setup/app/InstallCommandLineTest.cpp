/*
 * Checks how setup composes the command line for an installation run, and how it tells that an
 * installed product is older than a package. The placeholder and UI-level tests call their helpers
 * directly. The main table starts from Inputs, changes a few fields for each case and passes them
 * to ExpectLine, which compares the composed text and then parses it back into options. The
 * OlderVersion test instead installs a real package, which the suite removes at its end.
 */
#include "core/CommandLine.h"
#include "session/run/MsiexecRunner.h"
#include "setup/app/InstallCommandLine.h"
#include "setup/instances/ProductQueries.h"
#include "setup/options/SetupOptions.h"
#include "tests/NarrowText.h"
#include "tests/unit/MsiFixture.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The last unescaped // counts: in "/a // X=1 //" the one at 10 is taken, not the one at 3. The
// call also edits its argument, turning |// into a plain //, and the index refers to the edited
// text. In "|// // |//" the middle one stands at 4 before the edit and at 3 after it.
TEST(InstallCommandLine, PackagePlaceholders)
{
    struct Case {
        std::wstring commandLine;
        int index;
        std::wstring left;
    } cases[] = {
        {L"", -1, L""},
        {L"//", 0, L"//"},
        {L"/a // X=1 //", 10, L"/a // X=1 //"},
        {L" URL=|//server/share", -1, L" URL=//server/share"},
        {L"|// // |//", 3, L"// // //"},
        {L"///", 0, L"///"},
    };
    for (const Case& c : cases) {
        std::wstring commandLine = c.commandLine;
        EXPECT_EQ(FindPackagePlaceholder(commandLine), c.index) << Narrow(c.commandLine);
        EXPECT_EQ(commandLine, c.left) << Narrow(c.commandLine);
    }
}

// A UI option already on the command line, here /qr, /passive or /quiet, stands and nothing is
// added. Otherwise quiet gives /qn and outranks basicUi, which gives /qb. The leading blank lets
// the result be appended as it is.
TEST(InstallCommandLine, UiLevelOfTheChild)
{
    struct Case {
        std::wstring commandLine;
        bool quiet, basicUi;
        std::wstring option;
    } cases[] = {
        {L"", false, false, L""},
        {L"", true, false, L" /qn"},
        {L" A=1", false, true, L" /qb"},
        {L"", true, true, L" /qn"},
        {L" /qr", true, false, L""},
        {L" /passive A=1", false, true, L""},
        {L"/quiet", true, false, L""},
        // Inside a quoted value or as part of a longer word it is no option.
        {L" NOTE=\"say /qf\"", true, false, L" /qn"},
        {L" /qb-", false, true, L" /qb"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChildUiLevelOption(c.commandLine, c.quiet, c.basicUi), c.option) << Narrow(c.commandLine);
}

// This path and the package's contain blanks, so missing quotes in the composed line would split
// them into several tokens.
const std::wstring kExe = L"C:\\Setup Files\\setup.exe";
const std::wstring kPackage = L"C:\\Temp\\Pkg Dir\\product.msi";
// SETUPEXEDIR ends in a backslash right before its closing quote. The parser has to take that
// quote as the end of the value, not as an escaped one: WithSetupProperties expects the backslash
// to be kept.
const std::wstring kTail = L" QM_SETUPEXEPATH=\"C:\\Setup Files\\setup.exe\" SETUPEXEDIR=\"C:\\Setup Files\\\"";

// Starting point of the cases: no older version is installed, so the verb is /i unless a case
// changes that. The upgrade question fails the test if it is asked, and still returns true so that
// the remaining comparisons are made.
InstallCommandInputs Inputs(std::wstring commandLine)
{
    InstallCommandInputs inputs;
    inputs.commandLine = std::move(commandLine);
    inputs.executablePath = kExe;
    inputs.packagePath = kPackage;
    inputs.confirmUpgrade = [] {
        ADD_FAILURE() << "asked about an upgrade";
        return true;
    };
    inputs.olderVersionInstalled = [](const std::wstring&) { return false; };
    return inputs;
}

InstanceMsiOptions NewInstanceOptions()
{
    return {L" TRANSFORMS=:inst1.mst MSINEWINSTANCE=1 ", NewInstance};
}

std::map<std::wstring, std::wstring> WithSetupProperties(std::map<std::wstring, std::wstring> properties)
{
    properties[L"QM_SETUPEXEPATH"] = kExe;
    properties[L"SETUPEXEDIR"] = L"C:\\Setup Files\\";
    return properties;
}

// In these cases uiLevel is 2 after /qn, 3 after /qb and 5 without a UI option. The default of
// instanceCode spares every row but the one with /n from giving it.
struct Expected {
    std::wstring line;
    InstallMode mode;
    std::wstring package;
    int uiLevel;
    std::map<std::wstring, std::wstring> properties;
    std::wstring instanceCode = {};
};

// The line as composed, and what the installation run reads from it.
void ExpectLine(const InstallCommandInputs& inputs, const Expected& expected)
{
    std::optional<std::wstring> line = BuildInstallCommandLine(inputs);
    // A failed ASSERT leaves only this function, so the caller's loop goes on with the next case.
    // It also keeps an empty optional from being dereferenced below.
    ASSERT_TRUE(line);
    EXPECT_EQ(*line, expected.line);

    std::vector<std::wstring> tokens;
    ASSERT_TRUE(SplitCommandLine(*line, tokens));
    MsiexecRunner runner(tokens);
    ASSERT_EQ(ParseMsiexecOptions(runner), 0u);
    EXPECT_EQ(runner.options.mode, expected.mode);
    EXPECT_EQ(Narrow(runner.options.packagePath), Narrow(expected.package));
    EXPECT_EQ(runner.options.uiLevel, expected.uiLevel);
    EXPECT_EQ(runner.options.properties, expected.properties);
    EXPECT_EQ(runner.options.instanceCode, expected.instanceCode);
}

// Without a placeholder the text of the command line follows the quoted package: " /qb" ends up
// between the package and the setup properties. With one, the text before it stays in front, as
// /qn does. Blanks are compared too, so a change of spacing fails here.
TEST(InstallCommandLine, VerbPackageAndProperties)
{
    const std::wstring quoted = L"\"" + kPackage + L"\"";
    struct Case {
        const char* name;
        InstallCommandInputs inputs;
        Expected expected;
    } cases[] = {
        // The sample: the verb's own placeholder is replaced where it stands.
        {"sample", Inputs(L" /qb"),
         {L" /i  " + quoted + L"  /qb" + kTail, InstallMode::Install, kPackage, 3, WithSetupProperties({})}},
        {"own placeholder", Inputs(L"/qn /a // TARGETDIR=C:\\x"),
         {L" /qn /a  " + quoted + L"  TARGETDIR=C:\\x" + kTail, InstallMode::Administrative, kPackage, 2,
          WithSetupProperties({{L"TARGETDIR", L"C:\\x"}})}},
        // Without a mode option in front the package is installed.
        {"own placeholder without a mode", Inputs(L"/qn // TARGETDIR=C:\\x"),
         {L" /qn  /i " + quoted + L"  TARGETDIR=C:\\x" + kTail, InstallMode::Install, kPackage, 2,
          WithSetupProperties({{L"TARGETDIR", L"C:\\x"}})}},
        {"escaped placeholder", Inputs(L" URL=|//server/share"),
         {L" /i  " + quoted + L"  URL=//server/share" + kTail, InstallMode::Install, kPackage, 5,
          WithSetupProperties({{L"URL", L"//server/share"}})}},
        {"quiet run", [] {
             InstallCommandInputs inputs = Inputs(L"");
             inputs.quiet = true;
             return inputs;
         }(),
         {L" /i  " + quoted + L"  /qn" + kTail, InstallMode::Install, kPackage, 2, WithSetupProperties({})}},
        {"older version installed", [] {
             InstallCommandInputs inputs = Inputs(L"");
             // True only for the expected path, so the case also proves which package the check is
             // given. The verb becomes /fvomus, which is parsed as a reinstall.
             inputs.olderVersionInstalled = [](const std::wstring& package) { return package == kPackage; };
             return inputs;
         }(),
         {L" /fvomus  " + quoted + L" " + kTail, InstallMode::Reinstall, kPackage, 5, WithSetupProperties({})}},
        // A patch gets neither transforms nor the setup properties.
        {"patch", [] {
             InstallCommandInputs inputs = Inputs(L" /qb");
             inputs.trailerFlags = 0x80;
             inputs.libraryLanguage = 1031;
             return inputs;
         }(),
         {L" /p  " + quoted + L"  /qb", InstallMode::Patch, kPackage, 3, {}}},
        {"library language", [] {
             InstallCommandInputs inputs = Inputs(L"");
             inputs.libraryLanguage = 1031;
             return inputs;
         }(),
         {L" /i  " + quoted + L"  TRANSFORMS=\":1031\"" + kTail, InstallMode::Install, kPackage, 5,
          WithSetupProperties({{L"TRANSFORMS", L":1031"}})}},
        {"every platform, 64-bit system", [] {
             InstallCommandInputs inputs = Inputs(L"");
             // The package name gains .x64 before its extension while the transform keeps the
             // plain name: product.x64.msi goes with product.mst.
             inputs.allPlatforms = inputs.wow64 = true;
             return inputs;
         }(),
         {L" /i  \"C:\\Temp\\Pkg Dir\\product.x64.msi\"  TRANSFORMS=\"C:\\Temp\\Pkg Dir\\product.mst\"" + kTail,
          InstallMode::Install, L"C:\\Temp\\Pkg Dir\\product.x64.msi", 5,
          WithSetupProperties({{L"TRANSFORMS", L"C:\\Temp\\Pkg Dir\\product.mst"}})}},
        {"every platform, language chosen", [] {
             InstallCommandInputs inputs = Inputs(L"");
             inputs.allPlatforms = inputs.languageChosen = true;
             // 1036 is not in langs and is used all the same once languageChosen is set. It is
             // written as a path in the package's folder, not as :1036.
             inputs.libraryLanguage = 1036;
             inputs.langs = {1033, 1031};
             return inputs;
         }(),
         {L" /i  " + quoted + L"  TRANSFORMS=\"C:\\Temp\\Pkg Dir\\product.mst;C:\\Temp\\Pkg Dir\\1036\"" + kTail,
          InstallMode::Install, kPackage, 5,
          WithSetupProperties({{L"TRANSFORMS", L"C:\\Temp\\Pkg Dir\\product.mst;C:\\Temp\\Pkg Dir\\1036"}})}},
        {"every platform, language of Langs", [] {
             InstallCommandInputs inputs = Inputs(L"");
             inputs.allPlatforms = true;
             inputs.langs = {1033, 1031};
             inputs.systemLanguage = 1033;
             inputs.userLanguage = 1031;
             return inputs;
         }(),
         {L" /i  " + quoted + L"  TRANSFORMS=\"C:\\Temp\\Pkg Dir\\product.mst;C:\\Temp\\Pkg Dir\\1031\"" + kTail,
          InstallMode::Install, kPackage, 5,
          WithSetupProperties({{L"TRANSFORMS", L"C:\\Temp\\Pkg Dir\\product.mst;C:\\Temp\\Pkg Dir\\1031"}})}},
        // The first language of Langs is the package's own.
        {"every platform, first of Langs", [] {
             InstallCommandInputs inputs = Inputs(L"");
             inputs.allPlatforms = true;
             inputs.langs = {1033, 1031};
             inputs.systemLanguage = inputs.userLanguage = 1033;
             return inputs;
         }(),
         {L" /i  " + quoted + L"  TRANSFORMS=\"C:\\Temp\\Pkg Dir\\product.mst\"" + kTail, InstallMode::Install,
          kPackage, 5, WithSetupProperties({{L"TRANSFORMS", L"C:\\Temp\\Pkg Dir\\product.mst"}})}},
        {"new instance", [] {
             InstallCommandInputs inputs = Inputs(L" /qb");
             inputs.instance = NewInstanceOptions();
             return inputs;
         }(),
         {L" /i  " + quoted + L"  TRANSFORMS=:inst1.mst MSINEWINSTANCE=1  /qb" + kTail, InstallMode::Install,
          kPackage, 3, WithSetupProperties({{L"TRANSFORMS", L":inst1.mst"}, {L"MSINEWINSTANCE", L"1"}})}},
        // One list, the instance's transform first.
        {"new instance with a language", [] {
             InstallCommandInputs inputs = Inputs(L"");
             inputs.instance = NewInstanceOptions();
             // The instance's :inst1.mst and the language's :1031 have to share one TRANSFORMS
             // value. The merged list is quoted, and MSINEWINSTANCE=1 stays behind it.
             inputs.libraryLanguage = 1031;
             return inputs;
         }(),
         {L" /i  " + quoted + L"  TRANSFORMS=\":inst1.mst;:1031\" MSINEWINSTANCE=1 " + kTail, InstallMode::Install,
          kPackage, 5, WithSetupProperties({{L"TRANSFORMS", L":inst1.mst;:1031"}, {L"MSINEWINSTANCE", L"1"}})}},
        {"new instance on every platform", [] {
             InstallCommandInputs inputs = Inputs(L"");
             inputs.instance = NewInstanceOptions();
             inputs.allPlatforms = true;
             return inputs;
         }(),
         {L" /i  " + quoted + L"  TRANSFORMS=\":inst1.mst;C:\\Temp\\Pkg Dir\\product.mst\" MSINEWINSTANCE=1 " + kTail,
          InstallMode::Install, kPackage, 5,
          WithSetupProperties(
              {{L"TRANSFORMS", L":inst1.mst;C:\\Temp\\Pkg Dir\\product.mst"}, {L"MSINEWINSTANCE", L"1"}})}},
        {"upgraded instance", [] {
             InstallCommandInputs inputs = Inputs(L"");
             // This text has no TRANSFORMS, so the language is added as a property of its own
             // after it. /n {CODE} is read into instanceCode, not into the properties, and the
             // mode stays Install because the verb is still /i, in spite of REINSTALL.
             inputs.instance = {L" /n {CODE}  REINSTALL=ALL REINSTALLMODE=vomus ", UpgradeInstance};
             inputs.confirmUpgrade = [] { return true; };
             inputs.libraryLanguage = 1031;
             return inputs;
         }(),
         {L" /i  " + quoted + L"  /n {CODE}  REINSTALL=ALL REINSTALLMODE=vomus  TRANSFORMS=\":1031\"" + kTail,
          InstallMode::Install, kPackage, 5,
          WithSetupProperties({{L"REINSTALL", L"ALL"}, {L"REINSTALLMODE", L"vomus"}, {L"TRANSFORMS", L":1031"}}),
          L"{CODE}"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectLine(c.inputs, c.expected);
    }
}

// A refusal gives an empty optional, not an empty string, so a caller has to test the result
// before using it.
TEST(InstallCommandLine, ADeclinedUpgradeGivesNoCommandLine)
{
    InstallCommandInputs inputs = Inputs(L"");
    inputs.instance = {L" /n {CODE}  REINSTALL=ALL REINSTALLMODE=vomus ", UpgradeInstance};
    inputs.confirmUpgrade = [] { return false; };
    EXPECT_FALSE(BuildInstallCommandLine(inputs));
}

// The suite removes the product by this code. It has to be the product code of
// search-product-1.msi, or the product stays installed.
constexpr wchar_t kInstalledProduct[] = L"{6B0F3C52-8E41-4D7A-A1C9-2F5E8D0B7A32}";

// The first search product installed at 1.2.3, against packages of the same
// product at that version and at a later one.
class OlderVersion : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(RunMsiexec(L"/i \"" + FixturePath(L"search-product-1.msi") + L"\" /qn"), 0u);
    }

    static void TearDownTestSuite() { EXPECT_EQ(RunMsiexec(std::wstring(L"/x ") + kInstalledProduct + L" /qn"), 0u); }
};

// The letter u is what allows the check: the newer package gives true with u and false with q.
// With bu the answer is false because the package has the installed version, 1.2.3, and equal is
// not older.
TEST_F(OlderVersion, OnlyAnInstalledLowerVersionWithUpdatesAllowed)
{
    struct Case {
        const wchar_t* letters;
        const wchar_t* package;
        bool older;
    } cases[] = {
        {L"u", L"search-product-1-newer.msi", true},
        {L"bu", L"search-product-1.msi", false},
        {L"q", L"search-product-1-newer.msi", false},
        // Not installed, and not a package at all.
        {L"u", L"session.msi", false},
        {L"u", L"missing.msi", false},
    };
    for (const Case& c : cases) {
        SetupOptions options;
        options.general.options = c.letters;
        EXPECT_EQ(IsOlderVersionInstalled(options, FixturePath(c.package)), c.older)
            << Narrow(c.letters) << " " << Narrow(c.package);
    }
}

}  // namespace
