#pragma once
// Tests of a setup whose files come from the local servers: the setup of the
// "beside" package in a work folder of the test's own, the servers' ports, and
// after each test neither the folder nor the product it installs is left.

#include "tests/DownloadServers.h"
#include "tests/e2e/InstallFixture.h"
#include "tests/harness/ChildProcess.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

class ServedSetupTest : public testing::Test {
protected:
    // The work folder's name below the temporary folder, and the files of the
    // package that are copied into it.
    ServedSetupTest(const wchar_t* folderName, std::vector<const wchar_t*> files)
        : folderName_(folderName), files_(std::move(files))
    {
    }

    void SetUp() override
    {
        std::optional<DownloadServers> found = FindDownloadServers();
        ASSERT_TRUE(found) << kNoDownloadServers;
        servers_ = *found;
        wchar_t temp[MAX_PATH];
        ::GetTempPathW(MAX_PATH, temp);
        work_ = std::filesystem::path(temp) / folderName_;
        std::filesystem::remove_all(work_);
        std::filesystem::create_directories(work_);
        const std::filesystem::path package =
            std::filesystem::path(ExecutableFolder()) / L"fixtures" / L"bootstrapper" / L"beside";
        for (const wchar_t* name : files_)
            std::filesystem::copy_file(package / name, work_ / name);
    }

    void TearDown() override
    {
        RemoveInstallFixture();
        std::error_code ignored;
        std::filesystem::remove_all(work_, ignored);
    }

    DownloadServers servers_;
    std::filesystem::path work_;

private:
    const wchar_t* folderName_;
    std::vector<const wchar_t*> files_;
};
