#pragma once
// A listener on a real event bus that records what the installation run
// publishes for its dialogs and, where asked, answers as the dialog host
// would: each shown dialog is created at once and ended with the argument
// given for it, and each message box is answered.

#include "session/events/EventBus.h"
#include "session/events/EventNameTable.h"

#include <windows.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class DialogHostRecorder : public EventListener {
public:
    explicit DialogHostRecorder(EventBus& bus) : bus_(bus) { SubscribeAll(bus); }

    bool OnEvent(const EventMessage& message) override
    {
        {
            // Dialogs' workers publish too.
            std::lock_guard guard(seenLock_);
            seen.push_back(message);
        }
        if (message.id == EventId::QmMsgBox && answersBoxes) {
            bus_.Publish(EventMessage::FromValue(EventId::QmSetWIRetCode, boxAnswer));
            return true;
        }
        if (message.id == EventId::ShowDialog && onShow && onShow(message))
            return true;
        if (message.id == EventId::ShowDialog && hostsDialogs) {
            EventMessage created(EventId::QmDialogCreated, message.text1);
            created.value = ++lastWindow;
            bus_.Publish(created);
            auto ending = endings.find(message.text1);
            const std::wstring argument = ending == endings.end() ? L"Return" : ending->second;
            if (!argument.empty())
                bus_.Publish(EventMessage(EventId::EndDialog, argument, message.text1));
            return true;
        }
        return false;
    }
    void UnsubscribeAll(EventBus& bus) override { UnsubscribeFromList(bus, *this, kRecorded); }
    void SubscribeAll(EventBus& bus) override { SubscribeToList(bus, *this, kRecorded); }

    // The first text of every message of the id, in order.
    std::vector<std::wstring> Texts(int id) const
    {
        std::vector<std::wstring> texts;
        for (const EventMessage& message : seen)
            if (message.id == id)
                texts.push_back(message.text1);
        return texts;
    }
    std::vector<EventMessage> Of(int id) const
    {
        std::vector<EventMessage> found;
        for (const EventMessage& message : seen)
            if (message.id == id)
                found.push_back(message);
        return found;
    }

    std::vector<EventMessage> seen;
    bool hostsDialogs = true;
    bool answersBoxes = true;
    int boxAnswer = IDOK;
    // Takes a shown dialog in place of the host when it answers true.
    std::function<bool(const EventMessage&)> onShow;
    // EndDialog arguments by dialog, "" to leave it up; "Return" for the others.
    std::map<std::wstring, std::wstring> endings;
    std::intptr_t lastWindow = 0x100;

private:
    static constexpr int kRecorded[] = {
        EventId::ShowDialog,       EventId::SetProgress,       EventId::ActionText,        EventId::ActionData,
        EventId::TimeRemaining,    EventId::SetProperty,       EventId::QmResetProgress,   EventId::QmActionInfo,
        EventId::QmProgressReport, EventId::QmProgressAddition, EventId::QmPropertyChanged, EventId::QmPostAction,
        EventId::QmStopUI,         EventId::QmStopINST,        EventId::QmCommonLanguage,  EventId::QmCancelShow,
        EventId::QmDestroyModal,   EventId::QmMsgBox,          EventId::QmCreateSpawnDialog, EventId::QmDdxLoad,
        EventId::QmDdxSave,        EventId::QmDlgReset,        EventId::QmEventNoStackHwnd, EventId::QmSetPostActionRet,
    };

    EventBus& bus_;
    std::mutex seenLock_;
};
