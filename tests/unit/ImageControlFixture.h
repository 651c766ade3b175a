#pragma once
// The package of the static and button control tests, its session, and a
// dialog's services around it. The package's `Binary` images are written to
// the process's `Binary` folder for each test and removed after it, so that
// the folder is gone again for the tests of the folder itself.

#include "core/Handle.h"
#include "dialogs/BinaryFileMap.h"
#include "dialogs/ControlTableRecord.h"
#include "session/MsiSession.h"
#include "tests/unit/DialogFakes.h"
#include "tests/unit/MsiFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class ImageControlFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(install_);
        ASSERT_TRUE(services_.styles.Load(session_));
        TheBinaryFileMap().SetSession(&session_);
        ASSERT_TRUE(CreateBinaryFolder());
        // Made again when an earlier test removed it.
        ::CreateDirectoryW(BinaryFolderPath().c_str(), nullptr);
        session_.ExtractBinary(kAnyStreamSize, {}, {}, TheBinaryFileMap());
    }
    void TearDown() override
    {
        const std::wstring folder = BinaryFolderPath();
        WIN32_FIND_DATAW found{};
        UniqueFindHandle search(::FindFirstFileW((folder + L"\\*").c_str(), &found));
        if (search) {
            do {
                if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                    ::DeleteFileW((folder + L"\\" + found.cFileName).c_str());
            } while (::FindNextFileW(search.Get(), &found));
        }
        ::RemoveDirectoryW(folder.c_str());
        TheBinaryFileMap().SetSession(nullptr);
    }

    // A record that lives as long as the test.
    const ControlRecord& Record(ControlRow row)
    {
        records_.push_back(std::make_unique<ControlTableRecord>(std::move(row)));
        return *records_.back();
    }

    UniqueMsiHandle install_ = OpenFixturePackage(L"statics.msi", false);
    MsiSession session_{install_.Get()};
    TestServices services_{session_};

private:
    std::vector<std::unique_ptr<ControlTableRecord>> records_;
};

// Creates and initialises the control over its record, as the dialog does.
template <class Control>
std::unique_ptr<Control> MakeControl(DialogServices& services, const ControlRecord& record, int width = 100,
                                     int height = 40)
{
    auto control = std::make_unique<Control>(services);
    control->SetRecord(&record);
    EXPECT_NE(control->Create(0, 0, width, height), nullptr);
    control->Init();
    return control;
}

inline std::wstring WindowText(HWND window)
{
    wchar_t text[256] = {};
    ::GetWindowTextW(window, text, 256);
    return text;
}

inline DWORD WindowStyle(HWND window)
{
    return static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE));
}
