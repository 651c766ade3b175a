// A setup whose main package lies on a local web server: it is downloaded,
// installed once its digest or signature shows it is the expected one, and
// deleted in every case.

#include "tests/NarrowText.h"
#include "tests/e2e/ServedSetupTest.h"
#include "tests/e2e/SetupFiles.h"
#include "tests/harness/ChildProcess.h"
#include "tests/harness/Wait.h"
#include "tests/harness/Window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// The text of the window that covers the waits of the main sequence.
constexpr int kPreparingText = 1001;

// Served by the test server from the folder of the test programs.
constexpr wchar_t kServed[] = L"main-package-download.msi";

class MainPackageDownload : public ServedSetupTest {
protected:
    MainPackageDownload() : ServedSetupTest(L"main-package-download-test", {L"setup.exe"}) {}

    void SetUp() override
    {
        ServedSetupTest::SetUp();
        if (HasFatalFailure())
            return;
        fs::copy_file(fs::path(ExecutableFolder()) / L"fixtures" / L"install-cancel-no.msi", Served(),
                      fs::copy_options::overwrite_existing);
    }

    void TearDown() override
    {
        ServedSetupTest::TearDown();
        std::error_code ignored;
        fs::remove(Served(), ignored);
    }

    static fs::path Served() { return fs::path(ExecutableFolder()) / kServed; }
    std::wstring Address() const { return servers_.Http(std::wstring(L"/files/") + kServed); }

    // The extraction folder is below the work folder, so the download is
    // looked for where it lands.
    void WriteOptions(const std::wstring& url, const std::wstring& md5)
    {
        WriteIni(work_ / L"setup.ini", L"[GeneralOptions]\nProductName=Install Fixture\n"
                                       L"ExtractionFolder=" + Extraction().wstring() + L"\n"
                                       L"MainAppURL=" + url + L"\nMainAppMD5=" + md5 + L"\n");
    }

    fs::path Extraction() const { return work_ / L"extracted"; }
    fs::path Setup() const { return work_ / L"setup.exe"; }
};

TEST_F(MainPackageDownload, APackageWithTheRightDigestIsInstalledAndDeleted)
{
    ASSERT_FALSE(IsInstallFixtureInstalled());
    WriteOptions(Address(), Md5Of(ReadAll(Served())));
    ChildProcess run(Setup(), {.arguments = L"/exenoui"});
    std::optional<DWORD> code = run.WaitForExit(120s);
    ASSERT_TRUE(code) << Narrow(DescribeWindows(run));
    EXPECT_EQ(*code, 0u);
    EXPECT_TRUE(IsInstallFixtureInstalled());
    // The folder the download made goes with the file.
    EXPECT_FALSE(fs::exists(Extraction()));
}

// Each refusal is shown with the address, in a box or on the debugger output
// of a quiet run, installs nothing and leaves no file or folder behind.
TEST_F(MainPackageDownload, APackageThatCannotBeDownloadedOrVerifiedIsRefused)
{
    struct Case {
        const char* what;
        std::wstring url;
        std::wstring md5;
        const wchar_t* message;
        // Why the download failed, when one was tried.
        const wchar_t* reason;
    };
    const Case cases[] = {
        {"wrong digest", Address(), L"0123456789abcdef0123456789abcdef", L"is not the one this setup expects", L""},
        {"no digest, unsigned", Address(), L"", L"is not the one this setup expects", L""},
        {"not found", servers_.Http(L"/files/absent.msi"), Md5Of(ReadAll(Served())), L"could not be downloaded",
         L"\n\nThe server does not have the file."},
        {"no answer", servers_.Http(L"/noanswer/1000"), Md5Of(ReadAll(Served())), L"could not be downloaded",
         L"\n\nThe server's answer could not be read."},
        {"no file name", servers_.Http(L"/files/"), L"", L"could not be downloaded", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteOptions(c.url, c.md5);
        {
            ChildProcess run(Setup(), {});
            std::optional<MessageBoxWindow> box = WaitForMessageBox(run, 60s);
            ASSERT_TRUE(box) << Narrow(DescribeWindows(run));
            EXPECT_THAT(box->text, testing::HasSubstr(c.url));
            EXPECT_THAT(box->text, testing::HasSubstr(c.message));
            EXPECT_THAT(box->text, testing::EndsWith(std::wstring(L".") + c.reason));
            ASSERT_TRUE(box->Press(IDOK));
            EXPECT_EQ(run.WaitForExit(kStateTimeout), std::optional<DWORD>(1));
        }
        ChildProcess quiet(Setup(), {.arguments = L"/exenoui", .asDebugger = true});
        EXPECT_TRUE(quiet.WaitForDebugOutput(c.url, kStateTimeout));
        EXPECT_EQ(quiet.WaitForExit(kStateTimeout), std::optional<DWORD>(1));
        EXPECT_FALSE(IsInstallFixtureInstalled());
        EXPECT_FALSE(fs::exists(Extraction()));
    }
}

// The retries at the product's interval take a minute: a quiet run says why it waits.
TEST_F(MainPackageDownload, AQuietRunWritesEachRetryOfAnUnreachableServerToTheDebuggerOutput)
{
    const std::wstring url = servers_.Closed(L"/files/") + kServed;
    WriteOptions(url, Md5Of(ReadAll(Served())));
    ChildProcess quiet(Setup(), {.arguments = L"/exenoui", .asDebugger = true});
    EXPECT_TRUE(quiet.WaitForDebugOutput(L"Could not connect to " + url + L". Trying again in 10 seconds (retry 1 of 6).", 60s));
    EXPECT_TRUE(quiet.WaitForDebugOutput(L"(retry 2 of 6).", 60s));
}

// With the UI the same wait shows in the window that covers it.
TEST_F(MainPackageDownload, TheWindowSaysWhyTheSetupWaitsForAnUnreachableServer)
{
    const std::wstring url = servers_.Closed(L"/files/") + kServed;
    WriteOptions(url, Md5Of(ReadAll(Served())));
    ChildProcess run(Setup(), {});
    const std::wstring retry = L"Could not connect to " + url + L". Trying again in 10 seconds (retry 1 of 6).";
    EXPECT_TRUE(WaitUntil([&] {
        for (const Window& window : TopLevelWindows(run.Id())) {
            const std::optional<Window> text = window.Child(kPreparingText);
            if (text && text->Text() == retry)
                return true;
        }
        return run.HasExited();
    })) << Narrow(DescribeWindows(run));
    EXPECT_FALSE(run.HasExited());
}

}  // namespace
