// The bootstrapper run as a user starts it: setup executables with packages
// made by the build, their one-shot options and their main sequence.

#include "tests/harness/ChildProcess.h"
#include "tests/harness/Wait.h"
#include "tests/harness/Window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

fs::path Fixtures()
{
    return fs::path(ExecutableFolder()) / L"fixtures";
}

fs::path Package(const wchar_t* name)
{
    return Fixtures() / L"bootstrapper" / name / L"setup.exe";
}

fs::path Content(const wchar_t* name)
{
    return Fixtures() / L"packages" / L"content" / name;
}

std::string ReadAll(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

std::optional<DWORD> RunToEnd(ChildProcess& process)
{
    return process.WaitForExit(30s);
}

// Each test starts its packages from a folder of its own, the current folder
// of the test while it runs.
class Bootstrapper : public testing::Test {
protected:
    void SetUp() override
    {
        wchar_t temp[MAX_PATH];
        ::GetTempPathW(MAX_PATH, temp);
        work_ = fs::path(temp) / L"bootstrapper-test";
        fs::remove_all(work_);
        fs::create_directories(work_);
        wchar_t current[MAX_PATH];
        ::GetCurrentDirectoryW(MAX_PATH, current);
        previous_ = current;
        ::SetCurrentDirectoryW(work_.c_str());
    }

    void TearDown() override
    {
        ::SetCurrentDirectoryW(previous_.c_str());
        std::error_code ignored;
        fs::remove_all(work_, ignored);
    }

    // A copy of the package in the work folder, under the name given.
    fs::path Place(const wchar_t* package, const wchar_t* name = L"setup.exe")
    {
        fs::path copy = work_ / name;
        fs::copy_file(Package(package), copy, fs::copy_options::overwrite_existing);
        return copy;
    }

    fs::path work_;
    fs::path previous_;
};

TEST_F(Bootstrapper, HelpShowsTheUsageBoxNamedAfterTheExecutable)
{
    const std::wstring usage =
        L"Command Line:\ndemo [options]\noptions:\n  /? or /help - displays this message\n"
        L"  /extract:<directory> - extracts all files in <directory>\n"
        L"  /listlangs - list languages supported by this setup\n"
        L"  <msiOptions> - options for msiexec.exe on running the MSI package";
    fs::path exe = Place(L"good", L"demo.exe");
    for (const wchar_t* arguments : {L"/?", L"/help", L"/listlangs /?"}) {
        SCOPED_TRACE(Narrow(arguments));
        ChildProcess setup(exe.wstring(), {.arguments = arguments});
        std::optional<MessageBoxWindow> box = WaitForMessageBox(setup, 20s);
        ASSERT_TRUE(box) << Narrow(DescribeWindows(setup));
        EXPECT_EQ(box->caption, L"demo Options");
        EXPECT_EQ(box->text, usage);
        ASSERT_TRUE(box->Press(IDOK));
        std::optional<DWORD> code = RunToEnd(setup);
        ASSERT_TRUE(code);
        EXPECT_EQ(*code, 0u);
    }
}

TEST_F(Bootstrapper, ExtractWritesEveryEntryAndKeepsThem)
{
    fs::create_directories(work_ / L"absolute");
    fs::create_directories(work_ / L"relative");
    struct Case {
        std::wstring arguments;
        fs::path folder;
    } cases[] = {
        {L"/extract:\"" + (work_ / L"absolute").wstring() + L"\"", work_ / L"absolute"},
        {L"/extract:relative", work_ / L"relative"},
        // A folder that does not exist: the executable's own folder.
        {L"/extract:missing", work_},
    };
    fs::path exe = Place(L"good");
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.arguments));
        ChildProcess setup(exe.wstring(), {.arguments = c.arguments});
        std::optional<DWORD> code = RunToEnd(setup);
        ASSERT_TRUE(code) << Narrow(DescribeWindows(setup));
        EXPECT_EQ(*code, 0u);
        EXPECT_EQ(ReadAll(c.folder / L"product.msi"), ReadAll(Content(L"product.msi")));
        EXPECT_EQ(ReadAll(c.folder / L"cabs" / L"data1.cab"), ReadAll(Content(L"search.txt")));
    }
}

TEST_F(Bootstrapper, ExtractOnAPackageThatDoesNotAllowItEndsSilently)
{
    fs::path exe = Place(L"no_extract");
    ChildProcess setup(exe.wstring(), {.arguments = L"/extract:" + work_.wstring()});
    std::optional<DWORD> code = RunToEnd(setup);
    ASSERT_TRUE(code) << Narrow(DescribeWindows(setup));
    EXPECT_EQ(*code, 0u);
    EXPECT_FALSE(fs::exists(work_ / L"product.msi"));
}

TEST_F(Bootstrapper, CompressedPackageOptionsFailSilentlyWithoutAPackage)
{
    fs::path bare = work_ / L"bare.exe";
    fs::copy_file(fs::path(ExecutableFolder()) / L"setup.exe", bare);
    for (const wchar_t* arguments : {L"/extractlzma", L"/deletelzma", L"/exenoui"}) {
        SCOPED_TRACE(Narrow(arguments));
        ChildProcess setup(bare.wstring(), {.arguments = arguments});
        std::optional<DWORD> code = RunToEnd(setup);
        ASSERT_TRUE(code) << Narrow(DescribeWindows(setup));
        EXPECT_EQ(*code, 1u);
    }
}

TEST_F(Bootstrapper, DeleteCompressedLeavesUnrelatedFilesOfTheTemporaryFolder)
{
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    fs::path unrelated = fs::path(temp) / L"bootstrapper-unrelated.txt";
    std::ofstream(unrelated) << "not the package's";
    ChildProcess setup(Place(L"good").wstring(), {.arguments = L"/deletelzma"});
    std::optional<DWORD> code = RunToEnd(setup);
    ASSERT_TRUE(code) << Narrow(DescribeWindows(setup));
    EXPECT_EQ(*code, 0u);
    EXPECT_TRUE(fs::exists(unrelated));
    EXPECT_TRUE(fs::exists(temp));
    fs::remove(unrelated);
}

TEST_F(Bootstrapper, MainSequenceEndsWithTheCodeOfTheStepThatStopped)
{
    struct Case {
        const wchar_t* package;
        const wchar_t* message;
        DWORD exitCode;
    } cases[] = {
        {L"good", nullptr, 0},
        {L"bad_digest", L"This archive is corrupted.", 1},
        {L"old_installer", L"can not be installed on systems with Windows Installer version smaller than 99.0.", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.package));
        ChildProcess setup(Place(c.package).wstring());
        if (c.message) {
            std::optional<MessageBoxWindow> box = WaitForMessageBox(setup, 20s);
            ASSERT_TRUE(box) << Narrow(DescribeWindows(setup));
            EXPECT_THAT(box->text, testing::HasSubstr(c.message));
            ASSERT_TRUE(box->Press(IDOK));
        }
        std::optional<DWORD> code = RunToEnd(setup);
        ASSERT_TRUE(code) << Narrow(DescribeWindows(setup));
        EXPECT_EQ(*code, c.exitCode);
    }
}

TEST_F(Bootstrapper, ASecondRunOfTheSamePackageStopsUnlessToldToRunWithoutUi)
{
    // The first run holds the package's mutex while its box is up.
    ChildProcess first(Place(L"bad_digest").wstring());
    std::optional<MessageBoxWindow> firstBox = WaitForMessageBox(first, 20s);
    ASSERT_TRUE(firstBox) << Narrow(DescribeWindows(first));

    fs::path other = Place(L"bad_digest", L"other.exe");
    ChildProcess second(other.wstring());
    std::optional<MessageBoxWindow> box = WaitForMessageBox(second, 20s);
    ASSERT_TRUE(box) << Narrow(DescribeWindows(second));
    EXPECT_EQ(box->text, L"Another instance of setup is already running.");
    ASSERT_TRUE(box->Press(IDOK));
    std::optional<DWORD> code = RunToEnd(second);
    ASSERT_TRUE(code);
    EXPECT_EQ(*code, 0u);

    // Without UI it runs on to the digest check, which fails without a box.
    ChildProcess quiet(other.wstring(), {.arguments = L"/exenoui"});
    code = RunToEnd(quiet);
    ASSERT_TRUE(code) << Narrow(DescribeWindows(quiet));
    EXPECT_EQ(*code, 1u);

    ASSERT_TRUE(firstBox->Press(IDOK));
    code = RunToEnd(first);
    ASSERT_TRUE(code);
    EXPECT_EQ(*code, 1u);
}

}  // namespace
