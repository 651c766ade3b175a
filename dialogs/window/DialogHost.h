#pragma once
// What the installation side drives the dialogs through: the UI thread's main
// dialog window, requests turned into its private messages, the bus events
// that close a dialog, show a message box or re-publish an event with the
// main window, and the predefined folder browser.
//
// Threads: built and run on the UI thread; its operations and events come on
// the installation thread and the control-event worker, and only send or post
// window messages and publish further events. The folder browser runs on the
// thread that asks for it.

#include "dialogs/window/DialogWindow.h"
#include "dialogs/window/FolderPickers.h"
#include "session/events/EventListener.h"
#include "session/ui/DialogHostInterface.h"

#include <string>

class DialogHost final : public DialogHostInterface, public EventListener {
public:
    DialogHost(EventBus& bus, MsiSession& session, FolderPicker& picker = SystemFolderPicker(),
               ControlMaker maker = nullptr);
    // Unsubscribes.
    ~DialogHost();
    DialogHost(const DialogHost&) = delete;
    DialogHost& operator=(const DialogHost&) = delete;

    bool ShowDialog(const std::wstring& name) override;
    bool SpawnDialog(const std::wstring& name, HWND owner, const std::wstring& property) override;
    bool EndDialog() override;
    // Publishes `QmUiReady` once in the process.
    void NotifyReady() override;
    void EnableCancel(int enable) override;

    bool OnEvent(const EventMessage& message) override;
    void SubscribeAll(EventBus& bus) override;
    void UnsubscribeAll(EventBus& bus) override;

    DialogWindow& MainWindow() { return main_; }

private:
    void BrowseFolder(const std::wstring& property, HWND owner);

    EventBus& bus_;
    MsiSession& session_;
    FolderPicker& picker_;
    DialogWindow main_;
    // A spawn request points the window at it until the window has read it.
    std::wstring name_;
};

// The labels of the browser from the package's `UIText`, with English defaults.
FolderLabels LoadFolderLabels(MsiSession& session);
