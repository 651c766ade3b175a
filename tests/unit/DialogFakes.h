/*
 * Lets a control be exercised without a real installer dialog around it. TestServices holds the
 * hidden window, the event bus and the style cache, and hands them out together with the session
 * the caller supplies. TestControl is built on those services, counts the property updates and
 * saves that reach it, and answers the base class's questions from flags a test can set.
 * PlainSession can serve as the session where no package is needed.
 */
#pragma once
// What the control tests put around a control: a dialog window's services
// over a hidden window, a session that formats nothing, and a control that
// wraps a static window and records what reaches it.

#include "dialogs/controls/DialogServices.h"
#include "dialogs/controls/WindowControlBase.h"
#include "dialogs/drawing/TextStyleCache.h"
#include "dialogs/records/ControlTableRecord.h"
#include "session/events/EventBus.h"
#include "session/msi/MsiSession.h"

#include <map>
#include <string>
#include <vector>

// Texts come back as they went in; properties live in a map.
class PlainSession final : public MsiSession {
public:
    PlainSession() : MsiSession(0) {}
    std::wstring FormatString(const std::wstring& text) override { return text; }
    // An unset property reads as an empty string, and looking it up adds no entry to the map.
    std::wstring GetProperty(const std::wstring& name) override
    {
        auto found = properties.find(name);
        return found == properties.end() ? std::wstring() : found->second;
    }
    std::map<std::wstring, std::wstring> properties;
};

// Holds the session by reference, so the session must outlive this object.
class TestServices final : public DialogServices {
public:
    // Without WS_VISIBLE the popup stays hidden. The font is a stock object, so nobody has to
    // delete it.
    explicit TestServices(MsiSession& session)
        : session_(session),
          window_(::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr))
    {
        ::SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    }
    // Child windows still on this one are destroyed with it. Windows allows the call only on the
    // thread that created the window.
    ~TestServices() { ::DestroyWindow(window_); }

    HWND GetHwnd() override { return window_; }
    MsiSession& GetSession() override { return session_; }
    EventBus& GetEventBus() override { return bus; }
    TextStyleCache& GetTextStyles() override { return styles; }
    bool IsBusy() override { return busy; }

    EventBus bus;
    TextStyleCache styles;
    bool busy = false;

private:
    MsiSession& session_;
    HWND window_;
};

class TestControl final : public WindowControlBase {
public:
    explicit TestControl(DialogServices& services, const ControlRecord* record = nullptr)
        : WindowControlBase(services)
    {
        SetRecord(record);
    }

    HWND Create(int left, int top, int width, int height) override
    {
        return CreateNativeWindow(L"STATIC", L"", WS_CHILD, 0, left, top, width, height);
    }
    bool UpdateFromProperty() override
    {
        ++updates;
        return true;
    }
    bool DdxSave() override
    {
        ++saves;
        return true;
    }
    bool StaysHidden() override { return staysHidden; }
    bool AllowsStylePrefix() override { return allowsStylePrefix; }
    bool TextIsImageName() override { return textIsImageName; }
    void SetText(const std::wstring& text) override
    {
        // Noted before the base class acts on it, so the list holds each text as the caller passed
        // it, in call order.
        texts.push_back(text);
        WindowControlBase::SetText(text);
    }

    int updates = 0;
    int saves = 0;
    bool staysHidden = false;
    bool allowsStylePrefix = true;
    bool textIsImageName = false;
    std::vector<std::wstring> texts;
};

// Records every message of the ids it is subscribed for.
class RecordingListener final : public EventListener {
public:
    bool OnEvent(const EventMessage& message) override
    {
        messages.push_back(message);
        return true;
    }
    // Both are empty, so the test itself has to subscribe the listener to the ids it wants.
    void SubscribeAll(EventBus&) override {}
    void UnsubscribeAll(EventBus&) override {}

    std::vector<EventMessage> messages;
};
