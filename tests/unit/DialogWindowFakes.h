#pragma once
// What the dialog window and host tests put around a window: a control type of
// their own, a host that counts, a recorder of whole bus messages, and a
// thread that runs a window modally as the UI thread does, over the tests'
// package.

#include "dialogs/controls/WindowControlBase.h"
#include "dialogs/records/InstallerUnits.h"
#include "dialogs/window/ControlFactory.h"
#include "dialogs/window/DialogWindow.h"
#include "session/events/EventBus.h"
#include "session/msi/MsiSession.h"
#include "session/ui/ControlEventRunner.h"
#include "session/ui/DialogHostInterface.h"
#include "tests/harness/Wait.h"
#include "tests/unit/MsiFixture.h"
#include "window/PostedWork.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Wraps a static window; "Keep" rows make reusable ones.
class FakeControl final : public WindowControlBase {
public:
    FakeControl(DialogServices& services, bool reusable) : WindowControlBase(services), reusable_(reusable) {}

    HWND Create(int left, int top, int width, int height) override
    {
        return CreateNativeWindow(L"STATIC", GetTextColumn(), WS_CHILD | WS_TABSTOP, 0, left, top, width, height);
    }
    bool IsReusable() override { return reusable_; }
    void MakeDefault() override { madeDefault = true; }

    bool madeDefault = false;

private:
    bool reusable_;
};

inline std::unique_ptr<DialogControl> MakeTestControl(DialogServices& services, const std::wstring& type)
{
    if (type == L"Fake" || type == L"Keep")
        return std::make_unique<FakeControl>(services, type == L"Keep");
    return CreateControl(services, type);
}

class FakeHost final : public DialogHostInterface {
public:
    bool ShowDialog(const std::wstring&) override { return true; }
    bool SpawnDialog(const std::wstring&, HWND, const std::wstring&) override { return true; }
    bool EndDialog() override { return true; }
    void NotifyReady() override { ++readyCalls; }
    void EnableCancel(int) override {}

    std::atomic<int> readyCalls{0};
};

// Whole messages of the ids, from whichever thread publishes them.
class Recorder final : public EventListener {
public:
    Recorder(EventBus& bus, std::vector<int> ids, std::function<bool(const EventMessage&)> rule = nullptr)
        : bus_(bus), ids_(std::move(ids)), rule_(std::move(rule))
    {
        SubscribeAll(bus_);
    }
    ~Recorder() { UnsubscribeAll(bus_); }

    bool OnEvent(const EventMessage& message) override
    {
        {
            std::lock_guard guard(lock_);
            messages_.push_back(message);
        }
        return rule_ ? rule_(message) : true;
    }
    void SubscribeAll(EventBus& bus) override { SubscribeToList(bus, *this, ids_); }
    void UnsubscribeAll(EventBus& bus) override { UnsubscribeFromList(bus, *this, ids_); }

    std::vector<EventMessage> Take()
    {
        std::lock_guard guard(lock_);
        return std::exchange(messages_, {});
    }
    std::vector<int> TakeIds()
    {
        std::vector<int> ids;
        for (const EventMessage& message : Take())
            ids.push_back(message.id);
        return ids;
    }

private:
    EventBus& bus_;
    std::vector<int> ids_;
    std::function<bool(const EventMessage&)> rule_;
    std::mutex lock_;
    std::vector<EventMessage> messages_;
};

// Runs a dialog window modally on a thread of its own, as the UI thread does.
class WindowThread {
public:
    explicit WindowThread(DialogWindow& window) : window_(window)
    {
        thread_ = std::thread([this] {
            result = window_.Run(nullptr);
            done_ = true;
        });
        WaitUntil([this] { return window_.Handle() != nullptr || done_; });
        // The window is known from the start of its initialisation; this
        // returns once that has ended.
        if (HWND handle = window_.Handle())
            ::SendMessageW(handle, WM_NULL, 0, 0);
    }
    ~WindowThread()
    {
        if (HWND handle = window_.Handle())
            PostWork(handle, [this] { window_.End(0); });
        thread_.join();
    }

    // True once the window's modal loop has returned its result.
    bool Ended() const { return done_; }

    std::atomic<INT_PTR> result{0};

private:
    DialogWindow& window_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// The dialog tests' package and bus. Every dialog window measures the unit
// anew; the process's value is put back afterwards.
class DialogWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(install_);
        unitHeight_ = GetUnitHeight();
    }
    void TearDown() override
    {
        WaitForControlEventWorker();
        SetUnitHeight(unitHeight_);
    }

    static std::intptr_t ValueOf(HWND window) { return reinterpret_cast<std::intptr_t>(window); }

    UniqueMsiHandle install_ = OpenFixturePackage(L"dialogwin.msi", false);
    MsiSession session_{install_.Get()};
    EventBus bus_;

private:
    int unitHeight_ = 0;
};
