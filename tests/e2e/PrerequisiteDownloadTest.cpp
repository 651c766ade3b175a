// A setup whose prerequisite's installer comes from a local web server: the
// file is downloaded, checked by its MD5 digest and run, or deleted when the
// digest does not match; one already there counts only with the right digest.
// Once the prerequisite is done the setup installs its product.

#include "tests/NarrowText.h"
#include "tests/e2e/ServedSetupTest.h"
#include "tests/e2e/SetupFiles.h"
#include "tests/harness/ChildProcess.h"
#include "tests/harness/Wait.h"
#include "tests/harness/Window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr wchar_t kInstaller[] = L"prereq_installer_fixture.exe";

class PrerequisiteDownload : public ServedSetupTest {
protected:
    PrerequisiteDownload() : ServedSetupTest(L"prerequisite-download-test", {L"setup.exe", L"product.msi"}) {}

    // Runs the setup (quiet unless told otherwise) with a prerequisite that
    // is missing and is downloaded from the test server; its exit code.
    std::optional<DWORD> RunWithDigest(const std::wstring& md5, const wchar_t* installer = kInstaller,
                                       const wchar_t* options = L"q")
    {
        WriteIni(work_ / L"setup.ini",
                 L"[GeneralOptions]\nProductName=Download fixture\nOptions=" + std::wstring(options) + L"\n"
                 L"[PREREQUISITES]\nApp1=Tool\n"
                 L"[Tool]\nUrl=" + servers_.Http(std::wstring(L"/files/") + installer) + L"\n"
                 L"CommandLine=/log \"" + Log().wstring() + L"\"\n"
                 L"MD5=" + md5 + L"\n"
                 L"SearchType1=0\nSearchString1=" + (work_ / L"absent.dll").wstring() + L"\n");
        ChildProcess setup((work_ / L"setup.exe").wstring());
        std::optional<DWORD> code = setup.WaitForExit(60s);
        if (!code)
            ADD_FAILURE() << Narrow(DescribeWindows(setup));
        return code;
    }

    // Runs the setup with a mandatory prerequisite from the URL; its exit code.
    std::optional<DWORD> RunWithMandatoryFrom(const std::wstring& url, const wchar_t* options)
    {
        WriteIni(work_ / L"setup.ini",
                 L"[GeneralOptions]\nProductName=Download fixture\nOptions=" + std::wstring(options) + L"\n"
                 L"[PREREQUISITES]\nApp1=Tool\n"
                 L"[Tool]\nUrl=" + url + L"\nOptions=m\n"
                 L"CommandLine=/log \"" + Log().wstring() + L"\"\n"
                 L"SearchType1=0\nSearchString1=" + (work_ / L"absent.dll").wstring() + L"\n");
        ChildProcess setup((work_ / L"setup.exe").wstring());
        std::optional<DWORD> code = setup.WaitForExit(kStateTimeout);
        if (!code)
            ADD_FAILURE() << Narrow(DescribeWindows(setup));
        return code;
    }

    // Runs the setup with /exenoui and a prerequisite from the URL, without a
    // size or digest to check; its exit code, and whether any window of it
    // was seen meanwhile.
    std::optional<DWORD> RunQuietlyFrom(const std::wstring& url, bool& windowSeen)
    {
        WriteIni(work_ / L"setup.ini",
                 L"[GeneralOptions]\nProductName=Download fixture\n"
                 L"[PREREQUISITES]\nApp1=Tool\n"
                 L"[Tool]\nUrl=" + url + L"\n"
                 L"CommandLine=/log \"" + Log().wstring() + L"\"\n"
                 L"SearchType1=0\nSearchString1=" + (work_ / L"absent.dll").wstring() + L"\n");
        ChildProcess setup((work_ / L"setup.exe").wstring(), {.arguments = L"/exenoui"});
        windowSeen = false;
        WaitUntil(
            [&] {
                if (!TopLevelWindows(setup.Id()).empty())
                    windowSeen = true;
                return setup.HasExited();
            },
            60s);
        std::optional<DWORD> code = setup.WaitForExit(1s);
        if (!code)
            ADD_FAILURE() << Narrow(DescribeWindows(setup));
        return code;
    }

    fs::path Log() const { return work_ / L"installer.log"; }
    fs::path Downloaded() const { return work_ / kInstaller; }
    static std::string Installer() { return ReadAll(fs::path(ExecutableFolder()) / kInstaller); }
};

TEST_F(PrerequisiteDownload, TheDownloadedInstallerRunsWhenItsDigestMatches)
{
    const std::string installer = Installer();
    ASSERT_FALSE(installer.empty());
    std::optional<DWORD> code = RunWithDigest(Md5Of(installer));
    ASSERT_TRUE(code);
    EXPECT_EQ(*code, 0u);
    EXPECT_EQ(ReadAll(Downloaded()), installer);
    EXPECT_FALSE(fs::exists(work_ / (std::wstring(kInstaller) + L".part")));
    const std::string log = ReadAll(Log());
    EXPECT_NE(log.find("prereq_installer_fixture.exe /log"), std::string::npos) << log;
}

TEST_F(PrerequisiteDownload, ADownloadWhoseDigestDoesNotMatchIsDeletedAndNotRun)
{
    std::optional<DWORD> code = RunWithDigest(L"0123456789abcdef0123456789abcdef");
    ASSERT_TRUE(code);
    EXPECT_EQ(*code, 0u);
    EXPECT_FALSE(fs::exists(Downloaded()));
    EXPECT_FALSE(fs::exists(Log()));
}

// The server has no such file, so only the one already in the download folder
// could run, and its digest is not the one the setup options give.
TEST_F(PrerequisiteDownload, AFileAlreadyThereWithTheWrongDigestIsNotRun)
{
    const wchar_t* placed = L"third.exe";
    fs::copy_file(fs::path(ExecutableFolder()) / kInstaller, work_ / placed);
    for (const wchar_t* options : {L"q", L"b"}) {
        SCOPED_TRACE(Narrow(options));
        std::optional<DWORD> code = RunWithDigest(L"0123456789abcdef0123456789abcdef", placed, options);
        ASSERT_TRUE(code);
        EXPECT_EQ(*code, 0u);
        EXPECT_FALSE(fs::exists(Log()));
        EXPECT_TRUE(fs::exists(work_ / placed));
        EXPECT_TRUE(IsInstallFixtureInstalled());
    }
}

// The failed download unchecks the prerequisite, so the step goes on and the
// product is installed; no file is taken for the installer and nothing is shown.
TEST_F(PrerequisiteDownload, AQuietRunWhosePrerequisiteCannotBeFetchedRunsNoInstallerAndShowsNothing)
{
    const struct {
        const char* name;
        std::wstring url;
        // The download's target.
        std::wstring file;
    } cases[] = {
        {"an error answer", servers_.Http(L"/status/500"), L"500"},
        {"a certificate nobody signed", servers_.Untrusted(std::wstring(L"/files/") + kInstaller), kInstaller},
        {"half a file the server will not continue", servers_.Http(L"/drop200/120000"), L"120000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool windowSeen = true;
        std::optional<DWORD> code = RunQuietlyFrom(c.url, windowSeen);
        ASSERT_TRUE(code);
        EXPECT_EQ(*code, 0u);
        EXPECT_FALSE(windowSeen);
        EXPECT_FALSE(fs::exists(Log()));
        EXPECT_TRUE(IsInstallFixtureInstalled());
        RemoveInstallFixture();
        EXPECT_FALSE(fs::exists(work_ / c.file));
        // Nor what the download had begun.
        EXPECT_FALSE(fs::exists(work_ / (c.file + L".part")));
    }
}

// A partial file left by an earlier run is continued only when the server
// confirms it is of the same file: one from a run that kept no name for it,
// or of a file that has changed since, is fetched afresh.
TEST_F(PrerequisiteDownload, APartialFileOfAnotherVersionIsNotContinued)
{
    for (const char* validator : {"", "\"119999\""}) {
        SCOPED_TRACE(validator);
        WriteAll(work_ / L"120000.part", std::string(50000, 'x'));
        if (*validator)
            WriteAll(work_ / L"120000.part.validator", validator);
        bool windowSeen = true;
        std::optional<DWORD> code = RunQuietlyFrom(servers_.Http(L"/data/120000"), windowSeen);
        ASSERT_TRUE(code);
        EXPECT_EQ(ReadAll(work_ / L"120000"), ServedContent(120000));
        EXPECT_FALSE(fs::exists(work_ / L"120000.part"));
        EXPECT_FALSE(fs::exists(work_ / L"120000.part.validator"));
        RemoveInstallFixture();
        fs::remove(work_ / L"120000");
    }
}

// A mandatory prerequisite that cannot be fetched is still missing after the
// step: the run stops with 1 and the product is not installed. (A closed port
// ends the same way, after a minute of the product's retries.)
TEST_F(PrerequisiteDownload, AMandatoryPrerequisiteThatCannotBeFetchedStopsTheRun)
{
    const struct {
        const char* name;
        std::wstring url;
    } sources[] = {
        {"no such file", servers_.Http(L"/status/404")},
        {"an error answer", servers_.Http(L"/status/500")},
    };
    for (const auto& source : sources) {
        for (const wchar_t* options : {L"q", L"b"}) {
            SCOPED_TRACE(std::string(source.name) + " " + Narrow(options));
            std::optional<DWORD> code = RunWithMandatoryFrom(source.url, options);
            ASSERT_TRUE(code);
            EXPECT_EQ(*code, 1u);
            EXPECT_FALSE(fs::exists(Log()));
            EXPECT_FALSE(IsInstallFixtureInstalled());
            RemoveInstallFixture();
        }
    }
}

}  // namespace
