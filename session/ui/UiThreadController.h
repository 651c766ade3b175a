#pragma once
// Starts the installer dialogs' UI thread on the first ShowDialog, passes the
// dialog requests to the dialog host once the UI thread has reported ready,
// and stops the thread at the end of the run.
//
// Threads: ShowDialog and QmStopUI arrive on the installation thread,
// QmUiReady on the UI thread, the rest on whichever thread publishes them.
// The host is written on the UI thread before the ready event is signalled
// and read after it.

#include "core/Handle.h"
#include "session/events/EventListener.h"

#include <atomic>
#include <shared_mutex>

class DialogHostInterface;
class DialogUi;
class MsiSession;

class UiThreadController final : public EventListener {
public:
    UiThreadController(EventBus& bus, MsiSession& session);
    UiThreadController(const UiThreadController&) = delete;
    UiThreadController& operator=(const UiThreadController&) = delete;
    // The UI thread uses the bus and the session: it is stopped here when it
    // still runs.
    ~UiThreadController();

    // Set before the first ShowDialog; without it the UI thread ends at once.
    void SetDialogUi(DialogUi& ui);

    bool OnEvent(const EventMessage& message) override;
    void UnsubscribeAll(EventBus& bus) override;
    void SubscribeAll(EventBus& bus) override;

    // False when the UI thread could not start or ended without reporting ready.
    bool StartUi();
    // Ends the UI thread and then waits for a control-event run that it
    // started; false when waiting for the UI thread failed.
    bool StopUi();

private:
    static DWORD WINAPI UiThreadMain(void* controller);

    UniqueKernelHandle readyEvent_;
    UniqueKernelHandle uiThread_;
    EventBus& bus_;
    MsiSession& session_;
    // Callers of the host hold it shared; the UI thread takes it alone to
    // forget the host before the host is destroyed.
    std::shared_mutex hostLock_;
    std::atomic<DialogHostInterface*> host_{nullptr};
    DialogUi* ui_ = nullptr;
};
