#pragma once
// Turns the `SelectionBrowse` control event into the program's folder browser
// for the folder of the feature selected last, and shows the folder chosen
// there through `SelectionPath`.

#include "session/events/EventListener.h"
#include "session/events/EventNameTable.h"

#include <atomic>
#include <mutex>
#include <string>

class EventBus;
class MsiSession;

inline constexpr int kSelectionBrowseEvents[] = {
    EventId::SelectionBrowse,
    EventId::SelectionPath,
    EventId::SetTargetPath,
};

class SelectionBrowseSubscriber final : public EventListener {
public:
    SelectionBrowseSubscriber(EventBus& bus, MsiSession& session);

    bool OnEvent(const EventMessage& message) override;
    void UnsubscribeAll(EventBus& bus) override;
    void SubscribeAll(EventBus& bus) override;

private:
    bool Browse();
    void ShowChosenFolder(const std::wstring& property);
    std::wstring BrowseProperty();

    EventBus& bus_;
    MsiSession& session_;
    // The tree's selection sets it on the UI thread; the browse reads it on
    // the control-event worker.
    std::mutex propertyLock_;
    std::wstring browseProperty_;
    std::atomic<bool> browsing_{false};
};
