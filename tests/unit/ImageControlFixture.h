#pragma once
// The package of the static and button control tests, its session, and a
// dialog's services around it, with the package's `Binary` images written
// out for each test.

#include "core/Handle.h"
#include "dialogs/records/ControlTableRecord.h"
#include "session/msi/MsiSession.h"
#include "tests/unit/BinaryFilesForTest.h"
#include "tests/unit/DialogFakes.h"
#include "tests/unit/MsiFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

class ImageControlFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(install_);
        ASSERT_TRUE(services_.styles.Load(session_));
        binaries_.emplace(session_);
        ASSERT_TRUE(binaries_->Written());
    }
    void TearDown() override { binaries_.reset(); }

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
    std::optional<BinaryFilesForTest> binaries_;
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
