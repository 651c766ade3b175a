#pragma once
// The base of every installer control: its window, its dialog, its row, its
// parsed text, the current value of its property, and its subscription to the
// dialog's events on the bus.

#include "dialogs/controls/ControlConditions.h"
#include "dialogs/controls/ControlText.h"
#include "dialogs/controls/DialogControl.h"
#include "session/events/EventListener.h"
#include "session/events/EventNameTable.h"
#include "window/WindowSubclass.h"

#include <optional>
#include <string>

class DialogServices;

// The events every control takes while it is attached.
inline constexpr int kControlBaseEvents[] = {EventId::QmDdxLoad, EventId::QmDdxSave, EventId::QmPropertyChanged,
                                             EventId::QmDlgReset};

class ControlBase : public DialogControl, public EventListener {
public:
    explicit ControlBase(DialogServices& services);
    // Destroys the control's window; the dialog detaches the control first.
    ~ControlBase() override;
    ControlBase(const ControlBase&) = delete;
    ControlBase& operator=(const ControlBase&) = delete;

    void GetStyles(DWORD& style, DWORD& exStyle) override;
    void Init() override;
    void Attach() override;
    void Detach() override;
    bool DdxLoad() override { return UpdateFromProperty(); }
    bool DdxSave() override { return false; }
    bool PublishValue() override;
    bool UpdateFromProperty() override { return false; }
    void SetText(const std::wstring& text) override;
    HWND GetHwnd() override { return window_.Handle(); }
    void SetRecord(const ControlRecord* record) override { record_ = record; }
    const ControlRecord* GetRecord() override { return record_; }
    void SetContainer(DialogControl* container) override { container_ = container; }
    DialogControl* GetContainer() override { return container_; }
    int GetAttributes() override;
    int GetExtAttributes() override;
    std::wstring GetPropertyName() override;
    bool StaysHidden() override { return false; }
    bool DisableOnCloseRequest() override { return true; }
    bool IsReusable() override { return false; }
    bool HasToolTip() override { return true; }
    std::wstring GetHelpText() override;
    bool AllowsStylePrefix() override { return true; }
    bool TextIsImageName() override { return false; }
    std::wstring GetTextColumn() override;
    std::wstring GetDataColumn() override;
    bool IsTransparent() override { return false; }
    bool HasTextColor() override { return false; }
    int GetTextColor(TextStyleCache&) override { return 0; }
    bool ProvidesBackground() override { return false; }
    bool UsesParentBackground() override { return false; }
    void MakeDefault() override {}
    void GetChildRecords(std::vector<const ControlRecord*>& children) override { children.clear(); }
    void AddChild(DialogControl&) override {}
    int OnChildClicked(DialogControl&, int) override { return 0; }
    bool OnPropertyChanged(const std::wstring& property) override;

    bool OnEvent(const EventMessage& message) override;
    void SubscribeAll(EventBus& bus) override;
    void UnsubscribeAll(EventBus& bus) override;

    const ControlText& Text() const { return text_; }
    const std::wstring& Value() const { return value_; }

protected:
    // The control's messages once its window is subclassed. The windows a
    // native control makes for itself (a combo box's edit, a list view's
    // header) keep their notifications: by default nothing is handled here.
    virtual std::optional<LRESULT> HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT CallOriginal(UINT message, WPARAM wParam, LPARAM lParam) const
    {
        return window_.CallOriginal(message, wParam, lParam);
    }
    // Makes the window the control's own.
    bool SubclassWindow(HWND window) { return window_.Attach(window); }

    DialogServices& services_;
    ControlText text_;
    std::wstring value_;

private:
    class Window final : public WindowSubclass {
    public:
        explicit Window(ControlBase& owner) : owner_(owner) {}
        using WindowSubclass::CallOriginal;

    private:
        std::optional<LRESULT> HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            return owner_.HandleWindowMessage(message, wParam, lParam);
        }
        ControlBase& owner_;
    };

    Window window_{*this};
    DialogControl* container_ = nullptr;
    const ControlRecord* record_ = nullptr;
    ConditionListener conditionListener_{*this};
    // The bus the condition listener is subscribed on while attached.
    EventBus* conditionBus_ = nullptr;
};

// The child window that sent a notification to its parent; null for other messages.
HWND NotifyingChild(UINT message, WPARAM wParam, LPARAM lParam);
