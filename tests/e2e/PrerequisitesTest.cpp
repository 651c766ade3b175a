// The prerequisites step as a user meets it: a setup with two stored
// prerequisites whose installers record how they were started, run quietly
// and with the progress dialog, with a restart that only records itself.

#include "tests/NarrowText.h"
#include "tests/e2e/InstallFixture.h"
#include "tests/harness/ChildProcess.h"
#include "tests/harness/Wait.h"
#include "tests/harness/Window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <commctrl.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kInstalledKey[] = L"Software\\QuolmerPrereqTest";
constexpr int kProgressText = 1034;
constexpr int kProgressBar = 1035;
constexpr DWORD kStopped = static_cast<DWORD>(-1);
constexpr wchar_t kRebootQuestion[] =
    L"You must reboot your computer in order to continue the installation. Press Yes to restart now or press No to "
    L"abort the installation and manually restart later.";

std::string ReadAll(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

class Prerequisites : public testing::Test {
protected:
    void SetUp() override
    {
        wchar_t temp[MAX_PATH];
        ::GetTempPathW(MAX_PATH, temp);
        work_ = fs::path(temp) / L"prerequisites-test";
        fs::remove_all(work_);
        fs::create_directories(work_);
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kInstalledKey);
    }

    void TearDown() override
    {
        RemoveInstallFixture();
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kInstalledKey);
        RemoveRunValue();
        std::error_code ignored;
        fs::remove_all(work_, ignored);
    }

    fs::path Place(const wchar_t* package)
    {
        setup_ = work_ / L"setup.exe";
        fs::copy_file(fs::path(ExecutableFolder()) / L"fixtures" / L"prerequisites" / package / L"setup.exe", setup_,
                      fs::copy_options::overwrite_existing);
        return setup_;
    }

    ChildProcess Start(const wchar_t* arguments, const wchar_t* firstKey = L"Software\\QuolmerPrereqTest\\First")
    {
        return ChildProcess(setup_.wstring(), {.arguments = arguments,
                                               .environment = {{L"PREREQ_FIRST_KEY", firstKey}},
                                               .asDebugger = true});
    }

    // The line each installer wrote, in the order they ran.
    std::string ExpectedLine(const char* program, const std::string& arguments) const
    {
        return std::string(program) + " /log \"" + Narrow(work_.wstring()) + "\\installs.log\" " + arguments + "\r\n";
    }
    std::string FirstLine() const
    {
        return ExpectedLine("first.exe", "/key Software\\QuolmerPrereqTest\\First /hold \"" +
                                             Narrow(work_.wstring()) + "\\hold.txt\"");
    }
    std::string SecondLine() const
    {
        return ExpectedLine("second.exe", "/key Software\\QuolmerPrereqTest\\Second /exit 1603");
    }
    std::string Installs() const { return ReadAll(work_ / L"installs.log"); }
    std::string Reboots() const { return ReadAll(work_ / L"reboots.txt"); }

    bool RunValueExists() const
    {
        return ::RegGetValueW(HKEY_CURRENT_USER, kRunKey, setup_.c_str(), RRF_RT_REG_SZ, nullptr, nullptr, nullptr) ==
               ERROR_SUCCESS;
    }
    std::wstring RunValue() const
    {
        wchar_t value[1024] = L"";
        DWORD size = sizeof value;
        ::RegGetValueW(HKEY_CURRENT_USER, kRunKey, setup_.c_str(), RRF_RT_REG_SZ, nullptr, value, &size);
        return value;
    }
    void RemoveRunValue() const
    {
        HKEY key = nullptr;
        if (::RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
            ::RegDeleteValueW(key, setup_.c_str());
            ::RegCloseKey(key);
        }
    }

    static bool KeyExists(const wchar_t* name)
    {
        HKEY key = nullptr;
        const std::wstring path = std::wstring(kInstalledKey) + L"\\" + name;
        if (::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        ::RegCloseKey(key);
        return true;
    }

    // The progress dialog once its text reads as given.
    static std::optional<Window> WaitForProgressText(const ChildProcess& setup, const std::wstring& text)
    {
        std::optional<Window> found;
        WaitUntil(
            [&] {
                for (const Window& window : TopLevelWindows(setup.Id(), {.className = L"#32770"})) {
                    std::optional<Window> label = window.Child(kProgressText);
                    if (label && window.Child(kProgressBar) && label->Text() == text)
                        found = window;
                }
                return found.has_value() || setup.HasExited();
            },
            20s);
        return found;
    }

    fs::path work_;
    fs::path setup_;
};

TEST_F(Prerequisites, AQuietRunInstallsInOrderAndRestartsWithoutAskingAndTheSetupResumesAfterIt)
{
    Place(L"stored");
    ChildProcess setup = Start(L"/exenoui /passed-on");
    std::optional<DWORD> code = setup.WaitForExit(30s);
    ASSERT_TRUE(code) << Narrow(DescribeWindows(setup));
    EXPECT_EQ(*code, kStopped);
    EXPECT_EQ(Installs(), FirstLine() + SecondLine());
    EXPECT_EQ(Reboots(), "reboot\n");
    // The resume entry starts this setup, quoted, with the arguments it was given.
    EXPECT_EQ(RunValue(), L"\"" + setup_.wstring() + L"\" /passed-on");

    // After the restart the searches find both installed: nothing runs again.
    ChildProcess again = Start(L"/exenoui");
    code = again.WaitForExit(30s);
    ASSERT_TRUE(code) << Narrow(DescribeWindows(again));
    EXPECT_EQ(*code, 0u);
    EXPECT_EQ(Installs(), FirstLine() + SecondLine());
    EXPECT_EQ(Reboots(), "reboot\n");
    EXPECT_FALSE(RunValueExists());
    // With its prerequisites in place the product itself is installed.
    EXPECT_TRUE(IsInstallFixtureInstalled());
}

TEST_F(Prerequisites, AMandatoryPrerequisiteTheSearchesStillMissEndsTheRunWithOne)
{
    Place(L"stored");
    HKEY installed = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\QuolmerPrereqTest\\Second", 0, nullptr, 0, KEY_WRITE,
                                nullptr, &installed, nullptr),
              ERROR_SUCCESS);
    ::RegCloseKey(installed);
    // The installer creates a key other than the one its search looks for.
    ChildProcess setup = Start(L"/exenoui", L"Software\\QuolmerPrereqTest\\Elsewhere");
    std::optional<DWORD> code = setup.WaitForExit(30s);
    ASSERT_TRUE(code) << Narrow(DescribeWindows(setup));
    EXPECT_EQ(*code, 1u);
    EXPECT_THAT(Installs(), testing::StartsWith("first.exe "));
    EXPECT_THAT(Installs(), testing::Not(testing::HasSubstr("second.exe")));
    EXPECT_TRUE(KeyExists(L"Elsewhere"));
    EXPECT_FALSE(RunValueExists());
}

TEST_F(Prerequisites, TheProgressDialogShowsEachInstallAndAsksBeforeTheRestart)
{
    const struct {
        int answer;
        const char* reboots;
        bool runValueStays;
    } cases[] = {{IDYES, "reboot\n", true}, {IDNO, "", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer == IDYES ? "Yes" : "No");
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kInstalledKey);
        Place(L"stored");
        fs::remove(work_ / L"installs.log");
        fs::remove(work_ / L"reboots.txt");
        std::ofstream(work_ / L"hold.txt") << "hold";
        ChildProcess setup = Start(L"/exebasicui");

        std::optional<Window> dialog = WaitForProgressText(setup, L"Installing First Tool");
        ASSERT_TRUE(dialog) << Narrow(DescribeWindows(setup));
        EXPECT_THAT(dialog->Text(), testing::EndsWith(L" Setup"));
        EXPECT_TRUE(dialog->Child(IDCANCEL));
        // Two installs: a bar of three steps, the first taken.
        EXPECT_EQ(::SendMessageW(dialog->Child(kProgressBar)->Handle(), PBM_GETRANGE, FALSE, 0), 3);
        EXPECT_EQ(::SendMessageW(dialog->Child(kProgressBar)->Handle(), PBM_GETPOS, 0, 0), 1);
        EXPECT_TRUE(RunValueExists());
        fs::remove(work_ / L"hold.txt");

        std::optional<MessageBoxWindow> box = WaitForMessageBox(setup, 20s);
        ASSERT_TRUE(box) << Narrow(DescribeWindows(setup));
        EXPECT_EQ(::GetWindow(box->window.Handle(), GW_OWNER), dialog->Handle());
        EXPECT_EQ(box->caption, L"Confirmation");
        EXPECT_EQ(box->text, kRebootQuestion);
        EXPECT_EQ(dialog->Child(kProgressText)->Text(), L"Installing Second Tool");
        EXPECT_EQ(::SendMessageW(dialog->Child(kProgressBar)->Handle(), PBM_GETPOS, 0, 0), 2);
        ASSERT_TRUE(box->Press(c.answer));

        std::optional<DWORD> code = setup.WaitForExit(30s);
        ASSERT_TRUE(code) << Narrow(DescribeWindows(setup));
        EXPECT_EQ(*code, kStopped);
        EXPECT_EQ(Installs(), FirstLine() + SecondLine());
        EXPECT_EQ(Reboots(), c.reboots);
        EXPECT_EQ(RunValueExists(), c.runValueStays);
        RemoveRunValue();
    }
}

TEST_F(Prerequisites, TheEndOfTheSessionStopsBeforeTheNextInstallAndKeepsTheResumeEntry)
{
    Place(L"stored");
    std::ofstream(work_ / L"hold.txt") << "hold";
    ChildProcess setup = Start(L"/exebasicui");
    std::optional<Window> dialog = WaitForProgressText(setup, L"Installing First Tool");
    ASSERT_TRUE(dialog) << Narrow(DescribeWindows(setup));
    ::SendMessageW(dialog->Handle(), WM_ENDSESSION, TRUE, 0);
    fs::remove(work_ / L"hold.txt");

    std::optional<DWORD> code = setup.WaitForExit(30s);
    ASSERT_TRUE(code) << Narrow(DescribeWindows(setup));
    EXPECT_EQ(*code, kStopped);
    EXPECT_EQ(Installs(), FirstLine());
    EXPECT_EQ(Reboots(), "");
    EXPECT_TRUE(RunValueExists());
}

}  // namespace
