#include "session/ui/UiThreadController.h"

#include "core/MessageWait.h"
#include "core/Threads.h"
#include "session/events/EventBus.h"
#include "session/events/EventNameTable.h"
#include "session/events/ProcessScopedName.h"
#include "session/ui/ControlEventRunner.h"
#include "session/ui/DialogHostInterface.h"
#include "session/ui/DialogUi.h"

UiThreadController::UiThreadController(EventBus& bus, MsiSession& session) : bus_(bus), session_(session) {}

UiThreadController::~UiThreadController()
{
    StopUi();
}

void UiThreadController::SetDialogUi(DialogUi& ui)
{
    ui_ = &ui;
}

void UiThreadController::SubscribeAll(EventBus& bus)
{
    SubscribeToList(bus, *this, kUiThreadControllerEvents);
}

void UiThreadController::UnsubscribeAll(EventBus& bus)
{
    UnsubscribeFromList(bus, *this, kUiThreadControllerEvents);
}

bool UiThreadController::OnEvent(const EventMessage& message)
{
    switch (message.id) {
    case EventId::ShowDialog: {
        // A UI thread that ended without reporting ready is not started again.
        if (!host_.load() && !uiThread_)
            StartUi();
        std::shared_lock inUse(hostLock_);
        DialogHostInterface* host = host_.load();
        return host && host->ShowDialog(message.text1);
    }
    case EventId::QmCreateSpawnDialog: {
        std::shared_lock inUse(hostLock_);
        DialogHostInterface* host = host_.load();
        return host && host->SpawnDialog(message.text1, reinterpret_cast<HWND>(message.value), L"");
    }
    case EventId::QmUiReady:
        host_.store(reinterpret_cast<DialogHostInterface*>(message.value));
        ::SetEvent(readyEvent_.Get());
        return true;
    case EventId::QmStopUI:
        return StopUi();
    case EventId::QmCancelShow: {
        std::shared_lock inUse(hostLock_);
        DialogHostInterface* host = host_.load();
        if (!host)
            return false;
        host->EnableCancel(message.value2);
        return true;
    }
    case EventId::QmBrowseDialog: {
        std::shared_lock inUse(hostLock_);
        DialogHostInterface* host = host_.load();
        return host && host->SpawnDialog(L"QmPredefOpen", nullptr, message.text1);
    }
    default:
        return false;
    }
}

bool UiThreadController::StartUi()
{
    if (ui_)
        ui_->PrepareUiGlobals(session_, bus_);
    readyEvent_.Reset(::CreateEventW(nullptr, TRUE, FALSE, MakeProcessScopedName(L"_uis_evt").c_str()));
    if (!readyEvent_)
        return false;
    uiThread_ = StartThread(UiThreadMain, this);
    if (!uiThread_)
        return false;
    // The UI thread's first window may be owned by one of this thread's, and
    // a thread that ends without reporting ready must not leave this wait
    // hanging.
    WaitServingSentMessages({readyEvent_.Get(), uiThread_.Get()}, INFINITE);
    return host_.load() != nullptr;
}

DWORD WINAPI UiThreadController::UiThreadMain(void* parameter)
{
    auto& controller = *static_cast<UiThreadController*>(parameter);
    // The host lives on this thread's stack: it is forgotten, once nobody
    // uses it, before it goes.
    auto forgetHost = [&controller] {
        std::unique_lock alone(controller.hostLock_);
        controller.host_.store(nullptr);
    };
    if (controller.ui_)
        controller.ui_->RunMainDialog(controller.bus_, controller.session_, forgetHost);
    forgetHost();
    return 0;
}

bool UiThreadController::StopUi()
{
    DWORD exitCode = 0;
    if (::GetExitCodeThread(uiThread_.Get(), &exitCode) && exitCode == STILL_ACTIVE) {
        {
            std::shared_lock inUse(hostLock_);
            if (DialogHostInterface* host = host_.load())
                host->EndDialog();
        }
        if (WaitServingSentMessages({uiThread_.Get()}, INFINITE) != WAIT_OBJECT_0)
            return false;
    }
    // No click can start a control-event run any more; one still running
    // publishes on the bus and reads the session.
    WaitForControlEventWorker();
    return true;
}
