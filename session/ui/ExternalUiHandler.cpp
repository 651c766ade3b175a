/*
 * Turns the messages msi.dll sends during an installation into events for the dialogs, and returns
 * the answers the installer acts on. The string and record callbacks meet in HandleMessage, which
 * offers a message to a client process over the pipe first and otherwise hands type, text and
 * style to Dispatch. Answers come back through resultCode_ and cancelled_, set by message boxes
 * here and by the bus side when a dialog ends. The modal event, with installationFree_ beside it,
 * holds the installation thread while a dialog is up; the reshow event lets ShowDialog tell a
 * thread that posted an action that the action has run.
 */
#include "session/ui/ExternalUiHandler.h"

#include "core/CallbackGuard.h"
#include "core/MessageWait.h"
#include "core/Text.h"
#include "session/events/EventBus.h"
#include "session/events/EventNameTable.h"
#include "session/events/ProcessScopedName.h"
#include "session/execute/MessageForwarding.h"
#include "session/msi/MsiSession.h"
#include "session/msi/MsiTexts.h"
#include "session/msi/MsiVersion.h"
#include "session/options/InstallOptions.h"
#include "session/ui/ActionStartText.h"
#include "session/ui/DialogAttributes.h"
#include "session/ui/MessageFields.h"
#include "session/ui/ProgressFields.h"

#include <ctime>

namespace {

// The installer's answers.
constexpr int kAnswerOk = IDOK;
constexpr int kAnswerCancel = IDCANCEL;
constexpr int kAnswerIgnore = IDIGNORE;
constexpr int kAnswerNo = IDNO;
constexpr int kAnswerError = -1;

// Manual reset and signalled at the start, so nothing is held until a dialog or a posted action
// resets it. Windows ignores the initial state if an event of that name already exists.
UniqueKernelHandle CreateSignalledEvent(std::wstring_view suffix)
{
    return UniqueKernelHandle(::CreateEventW(nullptr, TRUE, TRUE, MakeProcessScopedName(suffix).c_str()));
}

// The context is the handler that Install registered. A null text becomes an empty string here, so
// the handler's methods need no null check.
int WINAPI ExternalUiStringCallback(LPVOID context, UINT messageWord, LPCWSTR text)
{
    return GuardCallback(nullptr, kAnswerError, [&] {
        return static_cast<ExternalUiHandler*>(context)->OnMessage(messageWord, text ? text : L"");
    });
}

int WINAPI ExternalUiRecordCallback(LPVOID context, UINT messageWord, MSIHANDLE record)
{
    return GuardCallback(nullptr, kAnswerError, [&] {
        return static_cast<ExternalUiHandler*>(context)->OnRecordMessage(messageWord, record);
    });
}

bool IsSignalled(HANDLE event)
{
    // A timeout of zero tests without waiting, and a manual-reset event stays signalled after the
    // test.
    return ::WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
}

}  // namespace

std::int64_t CurrentSeconds()
{
    return static_cast<std::int64_t>(std::time(nullptr));
}

// The ended event is manual reset, so once set it releases every present and later wait. The idle
// event resets itself, so a single poster gets through at a time and must set it again when done.
ExternalUiHandler::ExternalUiHandler(EventBus& bus)
    : bus_(bus),
      modalEvent_(CreateSignalledEvent(L"_mdl_evt")),
      reshowEvent_(CreateSignalledEvent(L"_sho_evt")),
      endedEvent_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      postIdle_(::CreateEventW(nullptr, FALSE, TRUE, nullptr))
{
}

ExternalUiHandler::~ExternalUiHandler()
{
    // Registered again even when there was none before: msi.dll must not
    // call into this object once it is gone.
    if (recordHandlerRegistered_)
        Msi().MsiSetExternalUIRecord(previousRecordHandler_, 0, nullptr, nullptr);
    // The flag is tested, not the previous handler, because null is a valid previous handler.
    if (stringHandlerRegistered_)
        Msi().MsiSetExternalUIW(previousStringHandler_, 0, nullptr);
}

UINT ExternalUiHandler::Install()
{
    if (!modalEvent_ || !endedEvent_ || !postIdle_)
        return kExternalUiUnavailable;
    Msi().MsiSetInternalUI(INSTALLUILEVEL_NONE, nullptr);
    // Record messages need Windows Installer 3.1. From there on SHOWDIALOG alone comes as a string
    // and the rest as records; with an older installer everything comes as strings.
    if (GetMsiVersionNumber() >= 310) {
        previousStringHandler_ = Msi().MsiSetExternalUIW(ExternalUiStringCallback, kShowDialogFilter, this);
        stringHandlerRegistered_ = true;
        if (Msi().MsiSetExternalUIRecord(ExternalUiRecordCallback, kRecordMessageFilter, this,
                                         &previousRecordHandler_) == ERROR_SUCCESS)
            recordHandlerRegistered_ = true;
        else
            ReportLastMsiError();
    } else {
        previousStringHandler_ = Msi().MsiSetExternalUIW(ExternalUiStringCallback, kAllMessagesFilter, this);
        stringHandlerRegistered_ = true;
    }
    return 0;
}

int ExternalUiHandler::OnMessage(UINT messageWord, const std::wstring& text)
{
    return HandleMessage(messageWord, text, 0, false);
}

int ExternalUiHandler::OnRecordMessage(UINT messageWord, MSIHANDLE record)
{
    return HandleMessage(messageWord, {}, record, true);
}

// Order matters: the late and session-less cases are answered first, then the client is asked, and
// a record is formatted only when the message is handled here.
int ExternalUiHandler::HandleMessage(UINT messageWord, const std::wstring& text, MSIHANDLE record, bool fromRecord)
{
    // Messages that still arrive after TERMINATE find no UI to ask, so they get IDOK at once.
    if (terminateCount_ > 0)
        return kAnswerOk;
    // Once an action has started, a message without a session is answered with an error.
    if (actionStarted_ && !session_)
        return kAnswerError;
    // The top byte is the message type, the rest are message box flags: 0x01000001 splits into
    // 0x01000000, INSTALLMESSAGE_ERROR, and 0x000001, MB_OKCANCEL.
    const UINT type = messageWord & 0xFF000000;
    const UINT style = messageWord & 0x00FFFFFF;
    if (type != INSTALLMESSAGE_TERMINATE) {
        bool forwarded = false;
        const int answer = ForwardMessageToClient(pipe, options_, session_ ? session_->GetInstallHandle() : 0,
                                                  forwarded, messageWord, text, record);
        // The client's answer is final: the message is not dispatched here as well.
        if (forwarded)
            return answer;
    } else {
        // TERMINATE is not forwarded; the client gets a close instead, and the message is still
        // dispatched here to end the waits.
        SendCloseToClient();
    }
    if (!fromRecord)
        return Dispatch(type, text, style);
    return Dispatch(type, record && session_ ? session_->FormatRecord(record) : std::wstring(), style);
}

// Does nothing unless CLIENTPROCESSID names a client. The pipe may not have been opened yet, since
// no earlier message need have used it.
void ExternalUiHandler::SendCloseToClient()
{
    const std::wstring client = options_ ? options_->GetProperty(L"CLIENTPROCESSID") : std::wstring();
    if (client.empty())
        return;
    if (!pipe.isOpen)
        pipe.Open(false, client);
    if (pipe.handle)
        pipe.SendClose();
}

int ExternalUiHandler::Dispatch(UINT type, const std::wstring& text, UINT style)
{
    switch (type) {
    case INSTALLMESSAGE_FATALEXIT:
        // A fatal exit without text has nothing to show, so no empty box appears.
        return text.empty() ? kAnswerOk : ShowInstallerMessageBox(text, style | MB_ICONERROR);
    case INSTALLMESSAGE_ERROR:
    case INSTALLMESSAGE_WARNING:
        return ShowInstallerMessageBox(text, style | MB_ICONWARNING);
    case INSTALLMESSAGE_USER:
        return ShowInstallerMessageBox(text, style | MB_ICONINFORMATION);
    case INSTALLMESSAGE_INFO:
        return AnswerWhenNotModal();
    case INSTALLMESSAGE_FILESINUSE:
        return HandleFilesInUse(text);
    case INSTALLMESSAGE_RESOLVESOURCE:
        return 0;
    case INSTALLMESSAGE_OUTOFDISKSPACE:
        return kAnswerIgnore;
    case INSTALLMESSAGE_ACTIONSTART:
        return ActionStart(type, text, style);
    case INSTALLMESSAGE_ACTIONDATA:
        return ActionData(type, text, style);
    case INSTALLMESSAGE_PROGRESS:
        return HandleProgress(text);
    case INSTALLMESSAGE_COMMONDATA:
        return CommonData(type, text, style);
    case INSTALLMESSAGE_INITIALIZE:
        return Initialize(type, text, style);
    case INSTALLMESSAGE_TERMINATE:
        Terminate(type, text, style);
        return 0;
    case INSTALLMESSAGE_SHOWDIALOG:
        return ShowDialog(type, text, style);
    case INSTALLMESSAGE_RMFILESINUSE:
        return HandleRmFilesInUse(text);
    default:
        return 0;
    }
}

void ExternalUiHandler::HoldInstallation()
{
    installationFree_ = false;
    ::ResetEvent(modalEvent_.Get());
}

void ExternalUiHandler::ReleaseInstallation()
{
    // Before the event: once the installation thread wakes, it may hold
    // itself again for its next dialog, which a later store would undo.
    installationFree_ = true;
    ::SetEvent(modalEvent_.Get());
}

int ExternalUiHandler::WaitWhileModal()
{
    // Most messages come while no modal dialog is up: they need not ask the
    // system, which costs more than the rest of their handling.
    if (!installationFree_) {
        // The time the user takes over a dialog is not installation time. Held from second 100 to
        // second 130, the clock gets 30 paused seconds, which the estimate of the remaining time
        // can leave out.
        const std::int64_t start = CurrentSeconds();
        WaitServingSentMessages({modalEvent_.Get(), endedEvent_.Get()}, INFINITE);
        clock_.pausedSeconds += static_cast<std::uint32_t>(CurrentSeconds() - start);
    }
    // The last answer kept, also when there was nothing to wait for.
    return resultCode_;
}

// What a message that asks the user nothing answers: once the user has
// cancelled, the cancel, for the installer to act on it; else IDOK, whatever
// the last box's answer was.
int ExternalUiHandler::AnswerWhenNotModal()
{
    WaitWhileModal();
    return cancelled_ ? kAnswerCancel : kAnswerOk;
}

void ExternalUiHandler::KeepAnswer(int answer)
{
    // A later IDOK replaces the result code but leaves cancelled_ set, so a cancel is not lost
    // before the installer hears of it.
    resultCode_ = answer;
    if (answer == kAnswerCancel)
        cancelled_ = true;
}

void ExternalUiHandler::ExecutePhaseEnded()
{
    // The installation that was cancelled is over: what the run shows next,
    // its success dialog among them, is not cancelled with it.
    cancelled_ = false;
}

int ExternalUiHandler::ShowInstallerMessageBox(const std::wstring& text, UINT style)
{
    std::wstring title;
    if (session_) {
        title = session_->GetUIText(L"ErrorMsgTitle");
        if (title.empty())
            title = session_->GetProperty(L"ProductName");
    }
    EventMessage box(EventId::QmMsgBox, text, title);
    box.value = reinterpret_cast<std::intptr_t>(TopWindow());
    box.value2 = static_cast<int>(style);
    // A subscriber that shows the box must deliver its answer through QmSetWIRetCode before
    // Publish returns, because resultCode_ is read right after. With no taker, a plain system box
    // asks instead.
    if (!bus_.Publish(box))
        KeepAnswer(::MessageBoxW(nullptr, text.c_str(), title.c_str(), style));
    return resultCode_;
}

int ExternalUiHandler::ActionStart(UINT, const std::wstring& text, UINT)
{
    // From the next message on, HandleMessage requires a session.
    actionStarted_ = true;
    std::wstring name, description;
    if (ParseActionStartText(text, name, description) && !description.empty())
        bus_.Publish(EventMessage(EventId::ActionText, description));
    return AnswerWhenNotModal();
}

int ExternalUiHandler::ActionData(UINT, const std::wstring& text, UINT)
{
    if (!text.empty())
        bus_.Publish(EventMessage(EventId::ActionData, text));
    return AnswerWhenNotModal();
}

int ExternalUiHandler::CommonData(UINT, const std::wstring& text, UINT)
{
    MessageFields fields{};
    if (ParseMessageFields(text, fields)) {
        // The first field selects the kind: 0, 1033, 1252 publishes a language event with 1033 and
        // 1252, while 2, 0 publishes QmCancelShow with 0. Other kinds are ignored.
        if (fields[0] == 0) {
            EventMessage language(EventId::QmCommonLanguage);
            language.value2 = fields[1];
            language.value3 = fields[2];
            bus_.Publish(language);
        } else if (fields[0] == 2) {
            EventMessage cancel(EventId::QmCancelShow);
            cancel.value2 = fields[1];
            bus_.Publish(cancel);
        }
    }
    return WaitWhileModal();
}

int ExternalUiHandler::HandleProgress(const std::wstring& text)
{
    if (!text.empty())
        bus_.Publish(EventMessage(EventId::SetProgress, text));
    HandleProgressMessage(text);
    return AnswerWhenNotModal();
}

void ExternalUiHandler::HandleProgressMessage(const std::wstring& text)
{
    // Kind 4 matches no case below, so a first field that parsing leaves alone changes nothing.
    ProgressFields fields{4, 0, 0, 0};
    if (!ParseProgressFields(text, fields))
        return;
    const auto ticks = static_cast<std::uint32_t>(fields[1]);
    EventMessage event(0);
    event.value2 = fields[1];
    switch (fields[0]) {
    case 0:
        // A reset starts the estimate afresh, paused time included; otherwise waits from an
        // earlier stretch would count against this one.
        clock_.totalTicks = ticks;
        clock_.doneTicks = 0;
        clock_.startTime = CurrentSeconds();
        clock_.pausedSeconds = 0;
        event.id = EventId::QmResetProgress;
        event.value3 = fields[2];
        event.value4 = fields[3];
        bus_.Publish(event);
        break;
    case 1:
        event.id = EventId::QmActionInfo;
        event.value3 = fields[2];
        bus_.Publish(event);
        break;
    case 2:
        // Reports add up: after a reset to 1000 ticks, reports of 250 and 50 give 300 done. An
        // addition of 500 (kind 3) raises the total to 1500 and leaves the done ticks alone.
        clock_.doneTicks += ticks;
        event.id = EventId::QmProgressReport;
        bus_.Publish(event);
        UpdateTimeRemaining();
        break;
    case 3:
        clock_.totalTicks += ticks;
        event.id = EventId::QmProgressAddition;
        bus_.Publish(event);
        break;
    default:
        break;
    }
}

void ExternalUiHandler::UpdateTimeRemaining()
{
    std::uint32_t remaining = 0;
    if (EstimateTimeRemaining(clock_, CurrentSeconds(), remaining))
        bus_.Publish(EventMessage(EventId::TimeRemaining, std::to_wstring(remaining)));
}

int ExternalUiHandler::Initialize(UINT, const std::wstring&, UINT)
{
    // Install set the internal UI to none; the level from the options replaces it here. Without
    // options it stays none.
    if (options_)
        Msi().MsiSetInternalUI(static_cast<INSTALLUILEVEL>(options_->uiLevel), nullptr);
    return WaitWhileModal();
}

int ExternalUiHandler::Terminate(UINT, const std::wstring&, UINT)
{
    // Counted before the events are set, so a thread they wake that posts another action is
    // refused instead of waiting again.
    ++terminateCount_;
    // Nobody shows a dialog again: whoever still waits for one goes on
    // before the UI is stopped, which waits for those waiting.
    ::SetEvent(endedEvent_.Get());
    ::SetEvent(reshowEvent_.Get());
    ReleaseInstallation();
    bus_.Publish(EventMessage(EventId::QmStopUI));
    bus_.Publish(EventMessage(EventId::QmStopINST));
    return 0;
}

int ExternalUiHandler::ShowDialog(UINT, const std::wstring& text, UINT)
{
    resultCode_ = kAnswerOk;
    // The installer has gone on to a dialog of its own, after a cancel its
    // user-exit dialog: the cancel has been heard.
    cancelled_ = false;
    // Read once, before the event is set below. Not signalled means PostActionToInstallThread
    // reset it and this dialog action is the one it posted to follow its own.
    const bool reshowSignalled = IsSignalled(reshowEvent_.Get());
    if (!reshowSignalled) {
        // Held before the poster is woken: once awake, it may end the dialog and release the
        // installation, which a later hold would undo.
        HoldInstallation();
        ::SetEvent(reshowEvent_.Get());
        // The dialog asked for is the one the posted action interrupted, so it is not published
        // again; the thread just goes back to waiting.
        if (text == reshowDialog_)
            return WaitWhileModal();
    } else {
        // Remembered as the dialog to return to when an action is posted while the modal stack is
        // empty.
        currentDialog_ = text;
    }
    const bool modal = session_ && (ReadDialogAttributes(*session_, text) & kDialogModal) != 0;
    if (modal) {
        // With reduced UI modal dialogs are skipped and answered IDOK, except when the call
        // follows a posted action.
        if (reshowSignalled && options_ && options_->uiLevel == INSTALLUILEVEL_REDUCED)
            return kAnswerOk;
        // Held before the event is published, so a dialog that ends at once releases a hold that
        // is already there.
        HoldInstallation();
    }
    if (session_ && !session_->GetProperty(L"QmRefreshDlg").empty())
        session_->SetProperty(L"QmRefreshDlg", L"");
    if (!bus_.Publish(EventMessage(EventId::ShowDialog, text))) {
        // Nobody shows dialogs: the installer runs the dialog action itself.
        ReleaseInstallation();
        return 0;
    }
    return WaitWhileModal();
}

void ExternalUiHandler::SpawnMessageDialog(const std::wstring& dialog, const std::wstring& text)
{
    // Set first, so the process list is in the property when the dialog is created.
    bus_.Publish(EventMessage(EventId::SetProperty, L"FileInUseProcess", text));
    {
        std::lock_guard guard(stackLock_);
        // Named before the spawn: the dialog may end before Publish returns, and OnEndDialog must
        // by then know that it answers a message and ends alone.
        messageDialog_ = dialog;
    }
    bus_.Publish(EventMessage(EventId::SpawnDialog, dialog));
}

void ExternalUiHandler::ForgetMessageDialog()
{
    std::lock_guard guard(stackLock_);
    // EndDialog clears the name itself, but a wait cut short by TERMINATE does not pass through
    // it.
    messageDialog_.clear();
}

int ExternalUiHandler::HandleFilesInUse(const std::wstring& text)
{
    SpawnMessageDialog(L"FilesInUse", text);
    const int answer = WaitWhileModal();
    ForgetMessageDialog();
    return answer;
}

int ExternalUiHandler::HandleRmFilesInUse(const std::wstring& text)
{
    // Cleared first, so a choice made in an earlier dialog cannot answer this one.
    restartManagerShutdown_ = false;
    SpawnMessageDialog(L"MsiRMFilesInUse", text);
    WaitServingSentMessages({modalEvent_.Get(), endedEvent_.Get()}, INFINITE);
    ForgetMessageDialog();
    // RMShutdownAndRestart answers IDOK whatever ended the dialog. Otherwise Return keeps IDOK and
    // becomes IDNO, while Exit, Retry and Ignore become IDCANCEL.
    if (restartManagerShutdown_)
        return kAnswerOk;
    // Ended with Return but without closing the applications: the
    // installation goes on with them running.
    return resultCode_ == kAnswerOk ? kAnswerNo : kAnswerCancel;
}
