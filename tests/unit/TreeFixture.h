#pragma once
// What the feature-tree tests put around a tree control: the trees' package
// as the process's feature data and as the session, a visible dialog window
// that reflects notifications to the control that sent them, as the dialog
// window does, a log of what the tree publishes on which thread, and the
// tree's rows from the package.

#include "dialogs/controls/DialogServices.h"
#include "dialogs/drawing/TextStyleCache.h"
#include "dialogs/features/FeatureData.h"
#include "dialogs/records/ControlRecordSet.h"
#include "dialogs/records/DialogRecord.h"
#include "session/events/EventBus.h"
#include "session/msi/MsiSession.h"
#include "tests/unit/FeatureFixture.h"
#include "tests/unit/MsiFixture.h"
#include "window/WindowSubclass.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The package's session; the tests make up what the installer cannot be
// brought to here: valid states, states, and an installed product.
class TreeSession final : public MsiSession {
public:
    using MsiSession::MsiSession;

    bool GetFeatureValidStates(const std::wstring& feature, DWORD& states) override;
    bool GetFeatureState(const std::wstring& feature, INSTALLSTATE& installed, INSTALLSTATE& action) override;
    bool IsInstalled() override { return installed; }

    std::optional<DWORD> validStates;
    std::map<std::wstring, int> states;
    bool installed = false;
};

class TreeTestDialog final : public DialogServices {
public:
    explicit TreeTestDialog(MsiSession& session);
    ~TreeTestDialog();

    HWND GetHwnd() override { return window_; }
    MsiSession& GetSession() override { return session_; }
    EventBus& GetEventBus() override { return bus; }
    TextStyleCache& GetTextStyles() override { return styles; }
    bool IsBusy() override { return false; }

    EventBus bus;
    TextStyleCache styles;

private:
    class Reflector final : public WindowSubclass {
        std::optional<LRESULT> HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    };

    MsiSession& session_;
    HWND window_;
    Reflector reflector_;
};

// Every message of the ids, in order, each as a short text: the UI thread's
// apart from the control-event worker's.
class ThreadMessageLog final : public EventListener {
public:
    ThreadMessageLog(EventBus& bus, std::vector<int> ids);
    ~ThreadMessageLog();

    bool OnEvent(const EventMessage& message) override;
    void SubscribeAll(EventBus& bus) override;
    void UnsubscribeAll(EventBus& bus) override;

    // Taken out of the log; the worker's only once it has ended.
    std::vector<std::wstring> TakeUiMessages();
    std::vector<std::wstring> TakeWorkerMessages();

private:
    EventBus& bus_;
    std::vector<int> ids_;
    DWORD uiThread_ = ::GetCurrentThreadId();
    std::mutex lock_;
    std::vector<std::wstring> ui_;
    std::vector<std::wstring> worker_;
};

// "SetFeatureState Core=3", "SetProperty NAME=value", "SelectionPath C:\x DIR",
// or the event's id and texts.
std::wstring DescribeMessage(const EventMessage& message);

// The trees' package, costed, for each test; and as the process's feature
// data for the suite, after which the data that was there before comes back.
class TreeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    void SetUp() override;
    // The worker of a control-event run ends before the session does.
    void TearDown() override;

    const ControlRecord* Record(const wchar_t* control) const { return controls_.Find(control); }
    int State(const std::wstring& feature);

    UniqueMsiHandle install_ = OpenFixturePackage(L"trees.msi", true);
    TreeSession session_{install_.Get()};
    TreeTestDialog dialog_{session_};
    DialogRecord dialogRecord_{session_};
    ControlRecordSet controls_{session_};
    ThreadMessageLog log_{dialog_.bus, {}};
    InstallerStandIn installer_{dialog_.bus, session_};
};

// A tree control over its row, created, initialised and attached for each test.
template <class Tree>
class ShownTreeTest : public TreeTest {
protected:
    explicit ShownTreeTest(const wchar_t* row) : row_(row) {}

    void SetUp() override
    {
        TreeTest::SetUp();
        tree_.SetRecord(Record(row_));
        window_ = tree_.Create(10, 10, 300, 200);
        ASSERT_NE(window_, nullptr);
        tree_.Init();
        tree_.Attach();
    }
    void TearDown() override
    {
        tree_.Detach();
        TreeTest::TearDown();
    }

    HTREEITEM Item(const wchar_t* feature) const { return tree_.Model().FindItem(feature); }

    Tree tree_{dialog_};
    HWND window_ = nullptr;

private:
    const wchar_t* row_;
};
