#include "core/MessageWait.h"
#include "core/PathText.h"
#include "core/Text.h"
#include "session/events/EventBus.h"
#include "session/events/EventNameTable.h"
#include "session/msi/MsiSession.h"
#include "session/ui/ControlEventRunner.h"
#include "session/ui/ExternalUiHandler.h"
#include "session/ui/IgnoredEvents.h"

#include <shlwapi.h>

#include <algorithm>
#include <optional>

namespace {

// How often a wait dialog's condition is tested.
constexpr DWORD kWaitDialogPollMs = 20;

// None for an argument the event does not know.
std::optional<int> EndDialogResult(const std::wstring& argument)
{
    if (argument == L"Return")
        return IDOK;
    if (argument == L"Exit")
        return IDCANCEL;
    if (argument == L"Retry")
        return IDRETRY;
    if (argument == L"Ignore")
        return IDIGNORE;
    return std::nullopt;
}

// What a check tests: the value of the property the argument names (the
// argument is formatted, so "[_BrowseProperty]" names the property), or the
// argument itself where it names no property with a value.
std::wstring CheckedPath(MsiSession* session, const std::wstring& argument)
{
    const std::wstring value = session ? session->GetProperty(argument) : std::wstring();
    return value.empty() ? argument : value;
}

// A folder passes when it or a folder above it exists; a UNC path always.
bool PassesTargetPathTest(const std::wstring& argument)
{
    // Climbs one folder at a time until GetParentFolder gives nothing: with D:\Apps present,
    // D:\Apps\New\Bin passes on the third try.
    for (std::wstring path = NormalizedPath(argument); !path.empty(); path = GetParentFolder(path))
        if (::PathFileExistsW(path.c_str()))
            return true;
    return ::PathIsUNCW(argument.c_str()) != FALSE;
}

}  // namespace

void ExternalUiHandler::SubscribeAll(EventBus& bus)
{
    SubscribeToList(bus, *this, kExternalUiHandlerEvents);
}

void ExternalUiHandler::UnsubscribeAll(EventBus& bus)
{
    UnsubscribeFromList(bus, *this, kExternalUiHandlerEvents);
}

bool ExternalUiHandler::OnEvent(const EventMessage& message)
{
    switch (message.id) {
    case EventId::EndDialog:
        return OnEndDialog(message);
    case EventId::NewDialog:
        return OnNewDialog(message);
    case EventId::SpawnDialog:
        return OnSpawnDialog(message);
    case EventId::DoAction:
        return PostAction(EventId::DoAction, message.text1, 0);
    case EventId::SetInstallLevel:
        return PostAction(EventId::SetInstallLevel, {}, StringToInt(message.text1));
    case EventId::Reset:
        return OnReset();
    case EventId::SpawnWaitDialog:
        return OnSpawnWaitDialog(message);
    case EventId::EnableRollback:
        return OnEnableRollback(message);
    case EventId::CheckExistingTargetPath:
        return ::PathFileExistsW(CheckedPath(session_, message.text1).c_str()) != FALSE;
    case EventId::CheckTargetPath:
        return PassesTargetPathTest(CheckedPath(session_, message.text1));
    case EventId::RMShutdownAndRestart:
        restartManagerShutdown_ = true;
        return true;
    case EventId::QmDialogCreated:
        return OnDialogCreated(message);
    case EventId::QmSetFeatureState:
        return PostAction(EventId::QmSetFeatureState, message.text1, message.value4);
    case EventId::QmSchPostAction: {
        EventMessage action = message;
        action.id = EventId::QmPostAction;
        return PostActionToInstallThread(action);
    }
    case EventId::QmSetWIRetCode:
        KeepAnswer(static_cast<int>(message.value));
        return true;
    case EventId::QmEventNoHwnd:
        return PublishToTopDialog(static_cast<int>(message.value));
    case EventId::QmDdxSaveTop:
        return PublishToTopDialog(EventId::QmDdxSave);
    case EventId::QmDdxLoadTop:
        return PublishToTopDialog(EventId::QmDdxLoad);
    case EventId::QmSetPostActionRet:
        postActionResult_ = message.value != 0;
        return true;
    default:
        return false;
    }
}

bool ExternalUiHandler::StackEmpty()
{
    std::lock_guard guard(stackLock_);
    return modalStack_.empty();
}


std::wstring ExternalUiHandler::TopName()
{
    std::lock_guard guard(stackLock_);
    return modalStack_.empty() ? std::wstring() : modalStack_.back();
}

HWND ExternalUiHandler::TopWindow()
{
    std::lock_guard guard(stackLock_);
    if (modalStack_.empty())
        return nullptr;
    auto found = dialogWindows_.find(modalStack_.back());
    return found == dialogWindows_.end() ? nullptr : found->second;
}

void ExternalUiHandler::PopModal()
{
    HWND window = nullptr;
    {
        std::lock_guard guard(stackLock_);
        if (modalStack_.empty())
            return;
        auto found = dialogWindows_.find(modalStack_.back());
        if (found != dialogWindows_.end()) {
            window = found->second;
            dialogWindows_.erase(found);
        }
        modalStack_.pop_back();
    }
    bus_.Publish(EventMessage::FromValue(EventId::QmDestroyModal, reinterpret_cast<std::intptr_t>(window)));
}

bool ExternalUiHandler::OnEndDialog(const EventMessage& message)
{
    if (StackEmpty())
        return false;
    if (!message.text2.empty() && message.text2 != TopName())
        return false;
    // Taken as an answer, an unknown argument would tell the installer to go on.
    const std::optional<int> result = EndDialogResult(message.text1);
    if (!result) {
        ReportIgnoredEvent(message, L"the argument is none of Exit, Retry, Ignore and Return");
        return false;
    }
    if (TakeMessageDialogOnTop()) {
        // The dialogs below it, a dialog that posted the action that asked
        // among them, stay up.
        PopModal();
        KeepAnswer(*result);
    } else if (message.text1 == L"Return") {
        PopModal();
        resultCode_ = IDOK;
        if (!StackEmpty())
            return true;
    } else {
        KeepAnswer(*result);
        while (!StackEmpty())
            PopModal();
    }
    ReleaseInstallation();
    return true;
}

bool ExternalUiHandler::TakeMessageDialogOnTop()
{
    std::lock_guard guard(stackLock_);
    if (messageDialog_.empty() || modalStack_.empty() || modalStack_.back() != messageDialog_)
        return false;
    messageDialog_.clear();
    return true;
}

// Swaps the top dialog for another. The modal event is left alone, so the installation thread
// stays held, and the new dialog enters the stack with its QmDialogCreated.
bool ExternalUiHandler::OnNewDialog(const EventMessage& message)
{
    {
        std::lock_guard guard(stackLock_);
        if (!modalStack_.empty()) {
            dialogWindows_.erase(modalStack_.back());
            modalStack_.pop_back();
        }
    }
    bus_.Publish(EventMessage(EventId::ShowDialog, message.text1));
    return true;
}

bool ExternalUiHandler::OnSpawnDialog(const EventMessage& message)
{
    const bool wasSignalled = ::WaitForSingleObject(modalEvent_.Get(), 0) == WAIT_OBJECT_0;
    if (wasSignalled)
        HoldInstallation();
    // Nobody spawns dialogs: the installation thread must not wait for one.
    const bool spawned = SpawnChildDialog(message.text1);
    if (!spawned && wasSignalled)
        ReleaseInstallation();
    return spawned;
}

bool ExternalUiHandler::SpawnChildDialog(const std::wstring& dialog)
{
    EventMessage spawn(EventId::QmCreateSpawnDialog, dialog);
    spawn.value = reinterpret_cast<std::intptr_t>(TopWindow());
    return bus_.Publish(spawn);
}

bool ExternalUiHandler::OnDialogCreated(const EventMessage& message)
{
    std::lock_guard guard(stackLock_);
    // A repeated report for the dialog on top adds nothing; a second entry would need a second
    // EndDialog to release the thread.
    if (!modalStack_.empty() && modalStack_.back() == message.text1)
        return true;
    modalStack_.push_back(message.text1);
    dialogWindows_[message.text1] = reinterpret_cast<HWND>(message.value);
    return true;
}

// The dialog shows while the condition (text2) is false, and the rows after
// it wait: when the condition comes true the dialog is ended; when the
// dialog's own controls end it first, the answer is the condition's value.
bool ExternalUiHandler::OnSpawnWaitDialog(const EventMessage& message)
{
    auto conditionHolds = [&] { return session_ && session_->EvaluateCondition(message.text2); };
    if (conditionHolds())
        return true;
    auto isUp = [&] {
        std::lock_guard guard(stackLock_);
        return std::find(modalStack_.begin(), modalStack_.end(), message.text1) != modalStack_.end();
    };
    if (!OnSpawnDialog(message))
        return conditionHolds();
    ControlEventPause pause(bus_);
    for (bool shown = false;;) {
        const bool up = isUp();
        if (shown && !up)
            return conditionHolds();
        shown = shown || up;
        if (shown && conditionHolds()) {
            bus_.Publish(EventMessage(EventId::EndDialog, L"Return", message.text1));
            return true;
        }
        if (WaitServingSentMessages({endedEvent_.Get()}, kWaitDialogPollMs) != WAIT_TIMEOUT)
            return false;
    }
}

// Packs a request: value2 says what to do, text1 and value4 carry the argument. SetInstallLevel
// with "100" goes out with an empty text1 and value4 100.
bool ExternalUiHandler::PostAction(int kind, const std::wstring& text1, int value4)
{
    EventMessage action(EventId::QmPostAction, text1);
    action.value2 = kind;
    action.value4 = value4;
    return PostActionToInstallThread(action);
}

// The poster may be the UI thread itself (a cost list or a feature tree that
// needs costs): while it waits, the installation thread may need its windows
// (a files-in-use dialog, a message box), so every message is served; a
// second post waits for the first, and a post of the waiting thread's own is
// refused.
bool ExternalUiHandler::PostActionToInstallThread(const EventMessage& action)
{
    // After TERMINATE nobody runs the queue.
    const DWORD thread = ::GetCurrentThreadId();
    if (terminateCount_ > 0 || postingThread_ == thread)
        return false;
    if (WaitServingAllMessages({postIdle_.Get(), endedEvent_.Get()}, INFINITE) != WAIT_OBJECT_0)
        return false;
    postingThread_ = thread;
    postActionResult_ = false;
    bus_.Publish(action);
    ::ResetEvent(reshowEvent_.Get());
    reshowDialog_ = StackEmpty() ? currentDialog_ : TopName();
    EventMessage reshow(EventId::QmPostAction, reshowDialog_);
    reshow.value2 = EventId::DoAction;
    bus_.Publish(reshow);
    resultCode_ = IDOK;
    ReleaseInstallation();
    WaitServingAllMessages({reshowEvent_.Get(), endedEvent_.Get()}, INFINITE);
    postingThread_ = 0;
    ::SetEvent(postIdle_.Get());
    for (const wchar_t* name : {L"PrimaryVolumeSpaceRequired", L"PrimaryVolumePath", L"PrimaryVolumeSpaceAvailable",
                                L"PrimaryVolumeSpaceRemaining"})
        bus_.Publish(EventMessage(EventId::QmPropertyChanged, name));
    return postActionResult_;
}

bool ExternalUiHandler::OnReset()
{
    if (StackEmpty())
        return false;
    bus_.Publish(EventMessage::FromValue(EventId::QmDdxLoad, reinterpret_cast<std::intptr_t>(TopWindow())));
    // Asked again because handling QmDdxLoad may have changed the stack.
    if (!StackEmpty())
        bus_.Publish(EventMessage::FromValue(EventId::QmDlgReset, reinterpret_cast<std::intptr_t>(TopWindow())));
    else
        bus_.Publish(EventMessage::FromValue(EventId::QmEventNoStackHwnd, EventId::QmDlgReset));
    return true;
}

bool ExternalUiHandler::PublishToTopDialog(int id)
{
    if (StackEmpty())
        return bus_.Publish(EventMessage::FromValue(EventId::QmEventNoStackHwnd, id));
    return bus_.Publish(EventMessage::FromValue(id, reinterpret_cast<std::intptr_t>(TopWindow())));
}

bool ExternalUiHandler::OnEnableRollback(const EventMessage& message)
{
    // The sense is inverted: True in any case empties DISABLEROLLBACK, and other text sets it to
    // 1.
    const bool enable = CompareNoCase(message.text1, L"True") == 0;
    return bus_.Publish(EventMessage(EventId::SetProperty, L"DISABLEROLLBACK", enable ? L"" : L"1"));
}
