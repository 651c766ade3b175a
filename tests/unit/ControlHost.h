#pragma once
// What the list, edit and combo tests put around a control: a session of the
// list package, a dialog window that hands its children's notifications back
// to them as the installer dialog does, and a record of what the controls
// publish.

#include "tests/unit/DialogFakes.h"
#include "tests/unit/EventRecorder.h"
#include "tests/unit/MsiFixture.h"
#include "window/WindowSubclass.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

// Notifications of the dialog's children go back to them as the message plus 0x2000.
class ReflectingDialog final : public WindowSubclass {
private:
    std::optional<LRESULT> HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        HWND child = NotifyingChild(message, wParam, lParam);
        if (!child || (message != WM_NOTIFY && message != WM_COMMAND))
            return std::nullopt;
        return ::SendMessageW(child, message + 0x2000, wParam, lParam);
    }
};

// (property, value) pairs.
using PropertyValues = std::vector<std::pair<std::wstring, std::wstring>>;

inline constexpr int kPublished[] = {EventId::SetProperty};

class ControlHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(install_);
        ASSERT_TRUE(dialog_.Attach(services_.GetHwnd()));
    }

    // The control made from the row, created and initialised.
    template <class Control>
    std::unique_ptr<Control> Make(ControlRow row, int width = 200, int height = 120)
    {
        row.dialog = row.dialog.empty() ? L"ListDlg" : row.dialog;
        row.control = row.control.empty() ? L"Choices" : row.control;
        records_.push_back(std::make_unique<ControlTableRecord>(std::move(row)));
        auto control = std::make_unique<Control>(services_);
        control->SetRecord(records_.back().get());
        EXPECT_NE(control->Create(0, 0, width, height), nullptr);
        control->Init();
        return control;
    }

    void SetProperty(const std::wstring& name, const std::wstring& value) { session_.SetProperty(name, value); }
    // What the controls published since the last look.
    PropertyValues Published()
    {
        PropertyValues values;
        for (const RecordedEvent& event : published_.Take())
            values.emplace_back(event.text1, event.text2);
        return values;
    }
    void Pump()
    {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageW(&message);
    }

    UniqueMsiHandle install_ = OpenFixturePackage(L"lists.msi", false);
    MsiSession session_{install_.Get()};
    TestServices services_{session_};
    ReflectingDialog dialog_;
    EventRecorder published_{services_.bus, kPublished};
    std::vector<std::unique_ptr<ControlTableRecord>> records_;
};

inline DWORD StyleOf(HWND window)
{
    return static_cast<DWORD>(::GetWindowLongW(window, GWL_STYLE));
}
