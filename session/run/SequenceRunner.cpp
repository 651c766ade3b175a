#include "session/run/SequenceRunner.h"

#include "core/MessageWait.h"
#include "core/Text.h"
#include "core/Threads.h"
#include "session/events/EventBus.h"
#include "session/events/EventNameTable.h"
#include "session/events/ProcessScopedName.h"
#include "session/execute/InstallerUiHandler.h"
#include "session/msi/MsiSession.h"
#include "session/ui/DialogAttributes.h"

namespace {

// An execute phase that failed ends the walk with its terminal dialog in
// place of the success dialog.
UINT ExecutePhaseOutcome(DWORD exitCode)
{
    const bool succeeded =
        exitCode == ERROR_SUCCESS || exitCode == ERROR_SUCCESS_REBOOT_REQUIRED || exitCode == ERROR_SUCCESS_REBOOT_INITIATED;
    return succeeded ? ERROR_SUCCESS : exitCode;
}

// How long the installer session may take to close before the runner stops
// the UI itself.
constexpr DWORD kSessionCloseMs = 500;

// Requests the user made on the command line: a session of an installed
// product that carries any of them has its features preselected.
constexpr const wchar_t* kPreselectingProperties[] = {
    L"ADDDEFAULT",    L"ADDLOCAL",    L"ADDSOURCE", L"ADVERTISE", L"COMPADDLOCAL", L"COMPADDSOURCE", L"COMPADDDEFAULT",
    L"FILEADDLOCAL",  L"FILEADDSOURCE", L"PATCH",   L"REINSTALL", L"REINSTALLMODE", L"REMOVE",
};

DWORD WINAPI CloseSessionThread(void* install)
{
    Msi().MsiCloseHandle(static_cast<MSIHANDLE>(reinterpret_cast<ULONG_PTR>(install)));
    return 0;
}

}  // namespace

SequenceRunner::SequenceRunner(InstallOptions& options, std::wstring table)
    : InstallSession(options), sequenceTable(std::move(table))
{
}

UninstallSequenceRunner::UninstallSequenceRunner(InstallOptions& options) : SequenceRunner(options)
{
    options.SetProperty(L"REMOVE", L"ALL");
}

void SequenceRunner::SubscribeAll(EventBus& bus)
{
    SubscribeToList(bus, *this, kSequenceRunnerEvents);
}

void SequenceRunner::UnsubscribeAll(EventBus& bus)
{
    UnsubscribeFromList(bus, *this, kSequenceRunnerEvents);
}

bool SequenceRunner::OnEvent(const EventMessage& message)
{
    switch (message.id) {
    case EventId::QmPostAction: {
        std::lock_guard guard(postedLock_);
        postedActions_.push_back(message);
        return true;
    }
    case EventId::QmStopINST:
        ::SetEvent(stopEvent_.Get());
        return true;
    case EventId::QmIsFinalDialog:
        return message.text1 == userExitDialog || message.text1 == fatalErrorDialog;
    case EventId::QmIsElevationReq:
        return IsElevationRequired();
    default:
        return false;
    }
}

int SequenceRunner::Run()
{
    if (!installHandle)
        return static_cast<int>(openResult);
    MarkPreselected();
    ApplySessionProperties();
    stopEvent_.Reset(::CreateEventW(nullptr, TRUE, FALSE, MakeProcessScopedName(L"_sti_evt").c_str()));
    session->SetProperty(L"CLIENTPROCESSID", std::to_wstring(::GetCurrentProcessId()));
    ReadTerminalDialogs();
    const bool executePhase = options.IsSecondSequence();
    if (executePhase)
        RunSequenceAction(L"ExecuteAction");
    else
        WalkSequence();
    CloseSession();
    if (executePhase)
        return static_cast<int>(lastResult);
    if (stopResult_ != 0)
        return static_cast<int>(stopResult_);
    return static_cast<int>(executePhaseResult);
}

void SequenceRunner::MarkPreselected()
{
    if (!session->IsInstalled())
        return;
    for (const wchar_t* name : kPreselectingProperties) {
        if (!options.GetProperty(name).empty()) {
            session->SetProperty(L"Preselected", L"1");
            return;
        }
    }
}

void SequenceRunner::ApplySessionProperties()
{
    session->SetProperty(L"QMEXTERNALUI", std::to_wstring(options.uiLevel));
    for (const auto& [name, value] : options.properties)
        session->SetProperty(name, value);
    // As msiexec sets it for the action it runs; the sequences' conditions read it.
    session->SetProperty(L"ACTION", GetActionName());
    if (session->GetProperty(L"PRIMARYFOLDER").empty())
        session->SetProperty(L"PRIMARYFOLDER", L"APPDIR");
}

// Only -1, -2 and -3 are the terminal dialogs of an interactive run; rows of
// another negative number (-4, the suspend dialog, among them) are skipped.
void SequenceRunner::ReadTerminalDialogs()
{
    std::vector<RowValues> rows;
    RowCollector collector(rows);
    session->Query(sequenceTable, {L"Action", L"Sequence"}, {}, L"`Sequence` < 0", {}, collector);
    for (const RowValues& row : rows) {
        switch (StringToInt(row[1])) {
        case -1:
            successDialog = row[0];
            break;
        case -2:
            userExitDialog = row[0];
            break;
        case -3:
            fatalErrorDialog = row[0];
            break;
        default:
            break;
        }
    }
}

void SequenceRunner::WalkSequence()
{
    std::vector<RowValues> rows;
    RowCollector collector(rows);
    session->Query(sequenceTable, {L"Action", L"Condition"}, {L"Sequence"}, L"`Sequence` > 0", {}, collector);
    for (const RowValues& row : rows) {
        if (!session->EvaluateCondition(row[1]))
            continue;
        if (!RunPostedActions() || !RunSequenceAction(row[0]))
            break;
    }
    EndWalk();
}

void SequenceRunner::EndWalk()
{
    if (lastResult == ERROR_SUCCESS)
        Msi().MsiDoActionW(installHandle.Get(), successDialog.c_str());
    ++walkCount;
    RunPostedActions();
}

bool SequenceRunner::RunSequenceAction(const std::wstring& action)
{
    RunAction(action);
    if (!StopsTheWalk())
        return true;
    ShowTerminalDialog();
    return false;
}

void SequenceRunner::RunAction(const std::wstring& action)
{
    executePhaseFailed_ = false;
    if (action == L"ExecuteAction" && !options.IsSecondSequence())
        RunExecutePhase();
    else if (ValidateBeforeModalDialog(action))
        lastResult = Msi().MsiDoActionW(installHandle.Get(), action.c_str());
}

void SequenceRunner::RunExecutePhase()
{
    if (!RunSecondSequence()) {
        lastResult = ERROR_INSTALL_USEREXIT;
        return;
    }
    lastResult = ExecutePhaseOutcome(executePhaseResult);
    executePhaseFailed_ = lastResult != ERROR_SUCCESS;
}

bool SequenceRunner::StopsTheWalk() const
{
    if (executePhaseFailed_)
        return true;
    return walkCount == 0 && (lastResult == ERROR_INSTALL_USEREXIT || lastResult == ERROR_INSTALL_FAILURE);
}

// Any failure other than a cancel is fatal here. The execute phase usually
// showed its own terminal dialog through this process; one that failed before
// it could (its package would not open, it broke off) has it shown here.
void SequenceRunner::ShowTerminalDialog()
{
    ClearPostedActions();
    stopResult_ = lastResult;
    const std::wstring& dialog = lastResult == ERROR_INSTALL_USEREXIT ? userExitDialog : fatalErrorDialog;
    if (!dialog.empty() && uiHandler && !executePhaseDialogs.contains(dialog))
        uiHandler->OnMessage(INSTALLMESSAGE_SHOWDIALOG, dialog);
}

bool SequenceRunner::ValidateBeforeModalDialog(const std::wstring& action)
{
    if (session->GetProperty(L"CostingComplete") != L"0")
        return true;
    if ((ReadDialogAttributes(*session, action) & kDialogModal) == 0)
        return true;
    lastResult = Msi().MsiDoActionW(installHandle.Get(), L"InstallValidate");
    return lastResult == ERROR_SUCCESS;
}

void SequenceRunner::ClearPostedActions()
{
    std::lock_guard guard(postedLock_);
    postedActions_.clear();
}

bool SequenceRunner::RunPostedActions()
{
    for (;;) {
        EventMessage item(0);
        {
            std::lock_guard guard(postedLock_);
            if (postedActions_.empty())
                return true;
            item = postedActions_.front();
            postedActions_.pop_front();
        }
        int reply = 1;
        switch (item.value2) {
        case EventId::DoAction:
            RunAction(item.text1);
            if (StopsTheWalk()) {
                // The dialog that asked is told first and ends, so that the
                // terminal dialog is alone on the stack and its Return ends
                // the walk.
                bus->Publish(EventMessage::FromValue(EventId::QmSetPostActionRet, 0));
                bus->Publish(EventMessage(EventId::EndDialog, L"Exit"));
                ShowTerminalDialog();
                return false;
            }
            break;
        case EventId::SetTargetPath:
            reply = session->SetTargetPath(item.text1, session->GetProperty(item.text1)) ? 1 : 0;
            break;
        case EventId::SetInstallLevel:
            session->SetInstallLevel(item.value4);
            break;
        case EventId::QmSetFeatureState:
            session->SetFeatureState(item.text1, static_cast<INSTALLSTATE>(item.value4));
            break;
        default:
            break;
        }
        bus->Publish(EventMessage::FromValue(EventId::QmSetPostActionRet, reply));
    }
}

// The close runs on a thread of its own: Windows Installer sends TERMINATE
// from it, and a close that takes too long must not hold the UI up.
void SequenceRunner::CloseSession()
{
    const MSIHANDLE install = installHandle.Release();
    UniqueKernelHandle closer =
        StartThread(CloseSessionThread, reinterpret_cast<void*>(static_cast<ULONG_PTR>(install)));
    if (!closer)
        Msi().MsiCloseHandle(install);
    else
        WaitServingSentMessages({closer.Get()}, kSessionCloseMs);
    // A close that is slow, or that sent no TERMINATE, is ended as the
    // installer would end it.
    if (::WaitForSingleObject(stopEvent_.Get(), 0) != WAIT_OBJECT_0)
        if (uiHandler)
            uiHandler->Terminate(INSTALLMESSAGE_TERMINATE, {}, 0);
    WaitServingSentMessages({stopEvent_.Get()}, INFINITE);
    // The closing thread may still call the external UI, which the start-up
    // destroys once the run returns.
    if (closer)
        WaitServingSentMessages({closer.Get()}, INFINITE);
}
