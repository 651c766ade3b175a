#pragma once
// The window in which the package's dialogs appear. The main window shows one
// `Dialog` row after another; a spawned dialog runs in a child window of its
// own, modal over the one that spawned it. Everything on the window is built
// from the package's tables. The host drives it with DialogWindowMessages.
//
// Threads: the window, its controls and its caches belong to the UI thread.
// The busy events arrive on the control-event worker and only write the flag.

#include "dialogs/controls/DialogControl.h"
#include "dialogs/controls/DialogServices.h"
#include "dialogs/records/ControlRecordSet.h"
#include "dialogs/records/DialogRecord.h"
#include "dialogs/window/BackgroundBrushCache.h"
#include "dialogs/window/ControlReuseCache.h"
#include "dialogs/window/ControlWindowOrder.h"
#include "dialogs/window/DialogWindowMessages.h"
#include "dialogs/window/ToolTipHelper.h"
#include "session/events/EventListener.h"
#include "window/Dialog.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class DialogHostInterface;

// Makes the control of a type name; none for a type without a class.
using ControlMaker = std::unique_ptr<DialogControl> (*)(DialogServices& services, const std::wstring& type);

class DialogWindow final : public ModalDialog, public DialogServices, public EventListener {
public:
    // Subscribes to the busy events; the window itself is made by Run.
    DialogWindow(EventBus& bus, MsiSession& session, DialogHostInterface& host, ControlMaker maker = nullptr);
    ~DialogWindow() override;

    // Modal over the owner, from the empty template; the result given to End.
    INT_PTR Run(HWND owner);
    // A spawned dialog's window shows its row when it initialises.
    void PrepareChild(const std::wstring& dialog);

    HWND GetHwnd() override { return Handle(); }
    MsiSession& GetSession() override { return session_; }
    EventBus& GetEventBus() override { return bus_; }
    TextStyleCache& GetTextStyles() override;
    bool IsBusy() override { return busy_.load(); }

    bool OnEvent(const EventMessage& message) override;
    void SubscribeAll(EventBus& bus) override;
    void UnsubscribeAll(EventBus& bus) override;

    // For the host and the tests.
    const DialogRecord& Record() const { return record_; }
    const std::vector<std::unique_ptr<DialogControl>>& Controls() const { return controls_; }
    DialogControl* CancelControl() const { return cancel_; }
    DialogControl* DefaultControl() const { return default_; }
    int PendingRefreshes() const { return pendingRefreshes_; }
    const ToolTipHelper& ToolTips() const { return toolTips_; }

private:
    std::optional<LRESULT> HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    void OnInitDialog();
    std::optional<LRESULT> OnSetCursor(WPARAM wParam, LPARAM lParam);
    LRESULT OnCtlColor(HDC dc, HWND control);
    void ShowDialog(const std::wstring& name);
    void HandlePendingCloseRequests();
    void SpawnDialog(const std::wstring& name);
    void CloseDialog();
    void DisableControlsOnCloseRequest();
    void EnableCancel(bool enable);
    void AfterShow();
    int ShowMessageBoxRequest(const MessageBoxRequest& request);
    void RunCancelEvents();
    void GetToolTipText(HWND tool, NMTTDISPINFOW& info);

    void Refresh();
    void UpdateFrame();
    void RebuildControls();
    void CacheReusableControls();
    // The control of the record, none when it has no class.
    DialogControl* CreateControlTree(ControlTableRecord& record);
    DialogControl* CreateOrReuseControl(const ControlRecord* record, DialogControl* parent);
    void BuildToolTips();
    void FocusFirstControl();
    HWND FocusTargetAt(std::size_t index);
    void FocusControl(HWND target);
    DialogControl* FindControl(HWND window) const;

    ToolTipHelper toolTips_;
    EventBus& bus_;
    MsiSession& session_;
    DialogHostInterface& host_;
    ControlMaker maker_;
    DialogRecord record_;
    bool child_ = false;
    // The main window stays hidden until its first dialog is placed.
    bool placed_ = false;
    std::atomic<bool> busy_{false};
    int pendingRefreshes_ = -1;
    ControlRecordSet records_;
    // In creation order; children follow their container.
    std::vector<std::unique_ptr<DialogControl>> controls_;
    DialogControl* cancel_ = nullptr;
    DialogControl* default_ = nullptr;
    ControlReuseCache reuseCache_;
    ControlIds controlIds_;
    BackgroundBrushCache brushes_;
};
