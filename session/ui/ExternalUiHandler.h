#pragma once
// The installation run's external UI: registered with msi.dll, it receives
// every installer message, turns it into events for the installer dialogs,
// holds the installation thread while a modal dialog is up and answers each
// message as Windows Installer expects. In the execute-phase process it
// forwards the messages to the UI process instead. On the bus it takes the
// dialogs' requests: ending, replacing and spawning dialogs, and actions that
// only the installation thread may run.

#include "core/Handle.h"
#include "session/events/EventListener.h"
#include "session/execute/InstallerUiHandler.h"
#include "session/execute/PipeChannel.h"
#include "session/msi/MsiLibrary.h"
#include "session/ui/TimeRemaining.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

class EventBus;
class MsiSession;

// The run's exit code when the external UI cannot be installed.
constexpr UINT kExternalUiUnavailable = 0xE0000003;

// The installer's message filters: SHOWDIALOG alone; FATALEXIT through
// TERMINATE with RMFILESINUSE; FATALEXIT through SHOWDIALOG with RMFILESINUSE.
constexpr DWORD kShowDialogFilter = 0x4000;
constexpr DWORD kRecordMessageFilter = 0x2003FFF;
constexpr DWORD kAllMessagesFilter = 0x2007FFF;

class ExternalUiHandler final : public InstallerUiHandler, public EventListener {
public:
    explicit ExternalUiHandler(EventBus& bus);
    ExternalUiHandler(const ExternalUiHandler&) = delete;
    ExternalUiHandler& operator=(const ExternalUiHandler&) = delete;
    // Puts the handlers back that were registered before this one.
    ~ExternalUiHandler();

    // 0, or kExternalUiUnavailable when the modal event is missing.
    UINT Install();
    void SetSession(MsiSession* runSession) { session_ = runSession; }

    int OnMessage(UINT messageWord, const std::wstring& text) override;
    int OnRecordMessage(UINT messageWord, MSIHANDLE record);
    void SetOptions(InstallOptions& options) override { options_ = &options; }
    int ActionStart(UINT type, const std::wstring& text, UINT style) override;
    int ActionData(UINT type, const std::wstring& text, UINT style) override;
    int CommonData(UINT type, const std::wstring& text, UINT style) override;
    int Initialize(UINT type, const std::wstring& text, UINT style) override;
    int Terminate(UINT type, const std::wstring& text, UINT style) override;
    int ShowDialog(UINT type, const std::wstring& text, UINT style) override;
    void ExecutePhaseEnded() override;

    bool OnEvent(const EventMessage& message) override;
    void UnsubscribeAll(EventBus& bus) override;
    void SubscribeAll(EventBus& bus) override;

private:
    int HandleMessage(UINT messageWord, const std::wstring& text, MSIHANDLE record, bool fromRecord);
    int Dispatch(UINT type, const std::wstring& text, UINT style);
    int WaitWhileModal();
    // The modal event with what it says: reset while a modal dialog holds the
    // installation thread.
    void HoldInstallation();
    void ReleaseInstallation();
    int AnswerWhenNotModal();
    // The answer of a dialog or box; its cancel is the user's.
    void KeepAnswer(int answer);
    int ShowInstallerMessageBox(const std::wstring& text, UINT style);
    int HandleProgress(const std::wstring& text);
    void HandleProgressMessage(const std::wstring& text);
    void UpdateTimeRemaining();
    int HandleFilesInUse(const std::wstring& text);
    int HandleRmFilesInUse(const std::wstring& text);
    void SpawnMessageDialog(const std::wstring& dialog, const std::wstring& text);
    void ForgetMessageDialog();
    void SendCloseToClient();

    // The bus side and the modal protocol.
    bool OnEndDialog(const EventMessage& message);
    // True when the top dialog answers an installer message: it ends alone.
    bool TakeMessageDialogOnTop();
    bool OnNewDialog(const EventMessage& message);
    bool OnSpawnDialog(const EventMessage& message);
    bool OnDialogCreated(const EventMessage& message);
    bool OnSpawnWaitDialog(const EventMessage& message);
    bool OnReset();
    bool OnEnableRollback(const EventMessage& message);
    bool PublishToTopDialog(int id);
    bool SpawnChildDialog(const std::wstring& dialog);
    bool PostActionToInstallThread(const EventMessage& action);
    bool PostAction(int kind, const std::wstring& text1, int value4);
    void PopModal();

    // The modal stack and the dialog windows, read by every thread of the run.
    bool StackEmpty();
    std::wstring TopName();
    HWND TopWindow();

    std::atomic<int> resultCode_{1};
    // The user cancelled (a dialog ended with Exit, a box with Cancel):
    // every message that asks nothing of the user answers IDCANCEL until the
    // installer shows a dialog again or the execute phase ends.
    std::atomic<bool> cancelled_{false};
    EventBus& bus_;
    INSTALLUI_HANDLERW previousStringHandler_ = nullptr;
    INSTALLUI_HANDLER_RECORD previousRecordHandler_ = nullptr;
    bool stringHandlerRegistered_ = false;
    bool recordHandlerRegistered_ = false;
    UniqueKernelHandle modalEvent_;
    // Set and cleared just before the modal event is.
    std::atomic<bool> installationFree_{true};
    UniqueKernelHandle reshowEvent_;
    // Signalled by TERMINATE: nothing is shown or run any more, so no wait
    // of the run may outlast it.
    UniqueKernelHandle endedEvent_;
    // One posted request at a time; a thread that posts while its own post
    // is waiting is refused.
    UniqueKernelHandle postIdle_;
    std::atomic<DWORD> postingThread_{0};
    std::mutex stackLock_;
    std::deque<std::wstring> modalStack_;
    // The files-in-use dialog the installation thread waits on; it answers
    // the message whatever is below it.
    std::wstring messageDialog_;
    std::unordered_map<std::wstring, HWND> dialogWindows_;
    MsiSession* session_ = nullptr;
    bool actionStarted_ = false;
    InstallOptions* options_ = nullptr;
    std::atomic<bool> postActionResult_{false};
    std::atomic<bool> restartManagerShutdown_{false};
    ProgressClock clock_;
    std::wstring currentDialog_;
    std::wstring reshowDialog_;
    std::atomic<int> terminateCount_{0};
    PipeChannel pipe;
};

// The installer's clock: whole seconds since 1970.
std::int64_t CurrentSeconds();
