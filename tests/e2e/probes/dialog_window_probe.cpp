// The installer's dialog window over a package, for the tests to drive as a
// user would: the UI thread and its controller as the installation run starts
// them, a control type of the probe's own in place of the product's classes.
// Every property the dialogs set is written to the debug output as NAME=value.
//   dialog_window_probe PACKAGE DIALOG
#include "dialogs/controls/WindowControlBase.h"
#include "dialogs/window/DialogHost.h"
#include "session/events/EventBus.h"
#include "session/events/EventNameTable.h"
#include "session/msi/MsiLibrary.h"
#include "session/msi/MsiSession.h"
#include "session/ui/DialogUi.h"
#include "session/ui/UiThreadController.h"

#include <windows.h>

#include <memory>
#include <string>

namespace {

constexpr int kBadArguments = 2;
constexpr int kNoPackage = 3;

// A static window for each row of the type "Fake" or "Keep".
class ProbeControl final : public WindowControlBase {
public:
    using WindowControlBase::WindowControlBase;
    HWND Create(int left, int top, int width, int height) override
    {
        return CreateNativeWindow(L"STATIC", GetTextColumn(), WS_CHILD | WS_TABSTOP, 0, left, top, width, height);
    }
};

std::unique_ptr<DialogControl> MakeProbeControl(DialogServices& services, const std::wstring& type)
{
    if (type == L"Fake" || type == L"Keep")
        return std::make_unique<ProbeControl>(services);
    return nullptr;
}

class ProbeUi final : public DialogUi {
public:
    void PrepareUiGlobals(MsiSession&, EventBus&) override {}
    void RunMainDialog(EventBus& bus, MsiSession& session, const std::function<void()>& loopEnded) override
    {
        DialogHost host(bus, session, SystemFolderPicker(), MakeProbeControl);
        host.SubscribeAll(bus);
        host.MainWindow().Run(::GetActiveWindow());
        loopEnded();
        host.UnsubscribeAll(bus);
    }
};

class PropertyReporter final : public EventListener {
public:
    bool OnEvent(const EventMessage& message) override
    {
        ::OutputDebugStringW((message.text1 + L"=" + message.text2).c_str());
        return true;
    }
    void SubscribeAll(EventBus& bus) override { bus.Subscribe(EventId::SetProperty, *this); }
    void UnsubscribeAll(EventBus& bus) override { bus.Unsubscribe(EventId::SetProperty, *this); }
};

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!arguments || count != 3)
        return kBadArguments;
    MSIHANDLE install = 0;
    if (Msi().MsiOpenPackageW(arguments[1], &install) != ERROR_SUCCESS)
        return kNoPackage;
    const std::wstring dialog = arguments[2];
    ::LocalFree(arguments);
    UniqueMsiHandle installHandle(install);
    MsiSession session(install);
    EventBus bus;
    PropertyReporter reporter;
    reporter.SubscribeAll(bus);
    ProbeUi ui;
    UiThreadController controller(bus, session);
    controller.SetDialogUi(ui);
    controller.SubscribeAll(bus);
    if (!bus.Publish(EventMessage(EventId::ShowDialog, dialog)))
        return 1;
    // The window runs on the UI thread until the test ends the probe.
    ::Sleep(INFINITE);
    return 0;
}
