#include "dialogs/window/DialogHost.h"

#include "dialogs/controls/PropertyPublishing.h"
#include "dialogs/window/DialogWindowMessages.h"
#include "session/events/EventBus.h"
#include "session/events/EventNameTable.h"
#include "session/msi/MsiSession.h"
#include "session/ui/DialogAttributes.h"
#include "session/ui/IgnoredEvents.h"
#include "window/PostedWork.h"

#include <atomic>

namespace {

constexpr int kDialogHostEvents[] = {EventId::QmDestroyModal, EventId::QmMsgBox, EventId::QmEventNoStackHwnd};

std::intptr_t WindowValue(HWND window)
{
    return reinterpret_cast<std::intptr_t>(window);
}

std::wstring TextOr(const std::wstring& text, const wchar_t* fallback)
{
    return text.empty() ? std::wstring(fallback) : text;
}

}  // namespace

FolderLabels LoadFolderLabels(MsiSession& session)
{
    return FolderLabels{TextOr(session.GetUIText(L"BrowseFolderLocation"), L"Location"),
                        TextOr(session.GetUIText(L"BrowseFolderSelectFolder"), L"Select Folder"),
                        TextOr(session.GetUIText(L"BrowseFolderName"), L"Folder name:")};
}

DialogHost::DialogHost(EventBus& bus, MsiSession& session, FolderPicker& picker, ControlMaker maker)
    : bus_(bus), session_(session), picker_(picker), main_(bus, session, *this, maker)
{
}

DialogHost::~DialogHost()
{
    UnsubscribeAll(bus_);
}

bool DialogHost::ShowDialog(const std::wstring& name)
{
    // The message carries a pointer to the name, so the text is kept in the member and not in a
    // local.
    name_ = name;
    HWND window = main_.Handle();
    // Sending waits until the window has handled the request, so AfterShow is posted only after
    // the show message has returned. Only an answer of 1 counts as shown.
    const LRESULT shown = ::SendMessageW(window, DialogWindowMessage::ShowDialog, reinterpret_cast<WPARAM>(&name_), 0);
    ::PostMessageW(window, DialogWindowMessage::AfterShow, 0, 0);
    return shown == 1;
}

bool DialogHost::SpawnDialog(const std::wstring& name, HWND owner, const std::wstring& property)
{
    name_ = name;
    if (!owner)
        owner = main_.Handle();
    std::wstring browsed;
    if (name == kPredefinedBrowser) {
        browsed = property;
    } else {
        browsed = session_.GetProperty(L"_BrowseProperty");
        if (!browsed.empty())
            bus_.Publish(EventMessage(EventId::SetProperty, L"_BrowseProperty", L""));
    }
    if (!browsed.empty()) {
        BrowseFolder(browsed, owner);
        return true;
    }
    // Its window would be empty and untitled, and hold the one it is over.
    if (!DialogExists(session_, name)) {
        ReportIgnoredEvent(EventMessage(EventId::SpawnDialog, name), L"the package has no such dialog");
        return false;
    }
    return ::PostMessageW(owner, DialogWindowMessage::SpawnDialog, reinterpret_cast<WPARAM>(&name_), 0) != FALSE;
}

bool DialogHost::EndDialog()
{
    // The modal loop belongs to the UI thread; this may be called from another.
    return PostWork(main_.Handle(), [this] { main_.End(1); });
}

void DialogHost::NotifyReady()
{
    // Static, so the flag is shared by all hosts in the process. The exchange lets exactly one
    // caller through even when several threads arrive together.
    static std::atomic<bool> notified{false};
    if (notified.exchange(true))
        return;
    // The class has two bases, whose addresses can differ. Casting to DialogHostInterface first
    // fixes which one the number stands for, and a receiver must cast it back to that same type.
    bus_.Publish(EventMessage::FromValue(EventId::QmUiReady,
                                         reinterpret_cast<std::intptr_t>(static_cast<DialogHostInterface*>(this))));
}

void DialogHost::EnableCancel(int enable)
{
    ::PostMessageW(main_.Handle(), DialogWindowMessage::EnableCancel, static_cast<WPARAM>(enable), 0);
}

bool DialogHost::OnEvent(const EventMessage& message)
{
    switch (message.id) {
    case EventId::QmDestroyModal:
        ::PostMessageW(reinterpret_cast<HWND>(message.value), DialogWindowMessage::CloseDialog, 0, 0);
        return true;
    case EventId::QmMsgBox: {
        HWND owner = message.value ? reinterpret_cast<HWND>(message.value) : main_.Handle();
        // The request can live on the stack because SendMessageW returns only after the window has
        // handled it.
        const MessageBoxRequest request{message.text1, message.text2, static_cast<UINT>(message.value2)};
        const LRESULT answer =
            ::SendMessageW(owner, DialogWindowMessage::ShowMessageBox, 0, reinterpret_cast<LPARAM>(&request));
        // The answer goes back as an event of its own, published before this handler returns.
        bus_.Publish(EventMessage::FromValue(EventId::QmSetWIRetCode, answer));
        return true;
    }
    case EventId::QmEventNoStackHwnd:
        // The incoming value is itself an event id: that event is published again with the main
        // window as its value.
        bus_.Publish(EventMessage::FromValue(static_cast<int>(message.value), WindowValue(main_.Handle())));
        return true;
    default:
        return false;
    }
}

void DialogHost::SubscribeAll(EventBus& bus)
{
    SubscribeToList(bus, *this, kDialogHostEvents);
}

void DialogHost::UnsubscribeAll(EventBus& bus)
{
    UnsubscribeFromList(bus, *this, kDialogHostEvents);
}

void DialogHost::BrowseFolder(const std::wstring& property, HWND owner)
{
    // The browser is announced like a dialog, and the EndDialog event below closes the pair
    // whether or not a folder was picked.
    EventMessage created(EventId::QmDialogCreated, kPredefinedBrowser);
    created.value = 1;
    bus_.Publish(created);

    const std::wstring start = session_.GetProperty(property);
    const std::wstring picked = FolderValueAfterPick(
        WithoutDoubledFolderName(picker_.PickFolder(start, owner, LoadFolderLabels(session_))), start);
    // An empty result or an unchanged folder publishes no property change.
    if (!picked.empty() && picked != start) {
        // The property is set before SetTargetPath, which names only the property and carries no
        // path.
        bus_.Publish(EventMessage(EventId::SetProperty, property, EscapeForFormatting(picked)));
        bus_.Publish(EventMessage(EventId::SetTargetPath, property));
    }
    EventMessage end(EventId::EndDialog, L"Return", kPredefinedBrowser);
    end.value = 1;
    bus_.Publish(end);
    // Comes last, after any new value has been published, and carries the owner window.
    bus_.Publish(EventMessage::FromValue(EventId::QmDdxLoad, WindowValue(owner)));
}
