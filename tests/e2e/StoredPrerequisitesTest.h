#pragma once
// A setup with two stored prerequisites whose installers record how they were
// started, with a restart that only records itself: the work folder it runs
// in, how it is started, and what its installers and restarts left behind.

#include "tests/NarrowText.h"
#include "tests/e2e/InstallFixture.h"
#include "tests/e2e/SetupFiles.h"
#include "tests/harness/ChildProcess.h"
#include "tests/harness/Wait.h"
#include "tests/harness/Window.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

inline constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr wchar_t kInstalledKey[] = L"Software\\QuolmerPrereqTest";
inline constexpr int kProgressText = 1034;
inline constexpr int kProgressBar = 1035;
inline constexpr DWORD kStopped = static_cast<DWORD>(-1);
inline constexpr wchar_t kRebootQuestion[] =
    L"You must reboot your computer in order to continue the installation. Press Yes to restart now or press No to "
    L"abort the installation and manually restart later.";

class StoredPrerequisitesTest : public testing::Test {
protected:
    void SetUp() override
    {
        wchar_t temp[MAX_PATH];
        ::GetTempPathW(MAX_PATH, temp);
        work_ = std::filesystem::path(temp) / L"prerequisites-test";
        std::filesystem::remove_all(work_);
        std::filesystem::create_directories(work_);
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kInstalledKey);
    }

    void TearDown() override
    {
        RemoveInstallFixture();
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kInstalledKey);
        RemoveRunValue();
        std::error_code ignored;
        std::filesystem::remove_all(work_, ignored);
    }

    std::filesystem::path Place(const wchar_t* package)
    {
        setup_ = work_ / L"setup.exe";
        std::filesystem::copy_file(
            std::filesystem::path(ExecutableFolder()) / L"fixtures" / L"prerequisites" / package / L"setup.exe", setup_,
            std::filesystem::copy_options::overwrite_existing);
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

    // The end of the session let the first installer finish and kept the
    // second from starting.
    void ExpectStoppedAfterTheFirstInstallWithTheResumeEntry(const ChildProcess& setup) const
    {
        std::optional<DWORD> code = setup.WaitForExit(kStateTimeout);
        ASSERT_TRUE(code) << Narrow(DescribeWindows(setup));
        EXPECT_EQ(*code, kStopped);
        EXPECT_EQ(Installs(), FirstLine());
        EXPECT_EQ(Reboots(), "");
        EXPECT_TRUE(RunValueExists());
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
            });
        return found;
    }

    std::filesystem::path work_;
    std::filesystem::path setup_;
};
