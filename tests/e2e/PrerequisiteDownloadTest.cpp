// A setup whose prerequisite's installer comes from a local web server: the
// file is downloaded, checked by its MD5 digest and run, or deleted when the
// digest does not match; one already there counts only with the right digest.
// Once the prerequisite is done the setup installs its product.

#include "tests/DownloadServers.h"
#include "tests/NarrowText.h"
#include "tests/e2e/InstallFixture.h"
#include "tests/harness/ChildProcess.h"
#include "tests/harness/Window.h"

#include <gtest/gtest.h>

#include <wincrypt.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr wchar_t kInstaller[] = L"prereq_installer_fixture.exe";

std::string ReadAll(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The digest as lower-case hexadecimal, computed by the system.
std::wstring Md5Of(const std::string& bytes)
{
    HCRYPTPROV provider = 0;
    HCRYPTHASH hash = 0;
    std::wstring text;
    if (::CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT) &&
        ::CryptCreateHash(provider, CALG_MD5, 0, 0, &hash) &&
        ::CryptHashData(hash, reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()), 0)) {
        BYTE digest[16];
        DWORD size = sizeof(digest);
        if (::CryptGetHashParam(hash, HP_HASHVAL, digest, &size, 0)) {
            for (BYTE b : digest) {
                wchar_t pair[3];
                swprintf(pair, 3, L"%02x", b);
                text += pair;
            }
        }
    }
    if (hash)
        ::CryptDestroyHash(hash);
    if (provider)
        ::CryptReleaseContext(provider, 0);
    return text;
}

// The setup options beside the executable, as the package builder writes them.
void WriteIni(const fs::path& path, const std::wstring& text)
{
    std::wstring crlf;
    for (wchar_t c : text) {
        if (c == L'\n')
            crlf += L'\r';
        crlf += c;
    }
    std::ofstream file(path, std::ios::binary);
    file.write("\xFF\xFE", 2);
    file.write(reinterpret_cast<const char*>(crlf.data()), static_cast<std::streamsize>(crlf.size() * sizeof(wchar_t)));
}

class PrerequisiteDownload : public testing::Test {
protected:
    void SetUp() override
    {
        std::optional<DownloadServers> found = FindDownloadServers();
        ASSERT_TRUE(found) << kNoDownloadServers;
        servers_ = *found;
        wchar_t temp[MAX_PATH];
        ::GetTempPathW(MAX_PATH, temp);
        work_ = fs::path(temp) / L"prerequisite-download-test";
        fs::remove_all(work_);
        fs::create_directories(work_);
        const fs::path package = fs::path(ExecutableFolder()) / L"fixtures" / L"bootstrapper" / L"beside";
        for (const wchar_t* name : {L"setup.exe", L"product.msi"})
            fs::copy_file(package / name, work_ / name);
    }

    void TearDown() override
    {
        if (IsInstallFixtureInstalled()) {
            ChildProcess removal(SystemMsiexec(), {.arguments = InstallFixtureRemoval()});
            EXPECT_EQ(removal.WaitForExit(60s), std::optional<DWORD>(0));
        }
        std::error_code ignored;
        fs::remove_all(work_, ignored);
    }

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

    fs::path Log() const { return work_ / L"installer.log"; }
    fs::path Downloaded() const { return work_ / kInstaller; }
    static std::string Installer() { return ReadAll(fs::path(ExecutableFolder()) / kInstaller); }

    DownloadServers servers_;
    fs::path work_;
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

}  // namespace
