#pragma once
// The listeners that the package's `EventMapping` rows attach to a control:
// each drives one attribute of the control from an event. The mapping engine
// subscribes and deletes them; each answers every event it gets as handled.

#include "core/TaskbarProgress.h"
#include "session/events/EventListener.h"

#include <string>

class DialogControl;
class MsiSession;

class EventMappingSubscriber : public EventListener {
public:
    virtual ~EventMappingSubscriber() = default;
    void SubscribeAll(EventBus&) override {}
    void UnsubscribeAll(EventBus&) override {}
};

class TextSubscriber final : public EventMappingSubscriber {
public:
    explicit TextSubscriber(DialogControl& control) : control_(control) {}
    bool OnEvent(const EventMessage& message) override;

private:
    DialogControl& control_;
};

// Moves the control's progress bar, and the taskbar button's with it.
class ProgressSubscriber final : public EventMappingSubscriber {
public:
    explicit ProgressSubscriber(DialogControl& control);
    bool OnEvent(const EventMessage& message) override;

private:
    DialogControl& control_;
    TaskbarProgress taskbar_;
    // Reports before the first reset are ignored.
    bool started_ = false;
    bool backward_ = false;
};

class VisibleSubscriber final : public EventMappingSubscriber {
public:
    explicit VisibleSubscriber(DialogControl& control) : control_(control) {}
    bool OnEvent(const EventMessage& message) override;

private:
    DialogControl& control_;
};

class EnabledSubscriber final : public EventMappingSubscriber {
public:
    explicit EnabledSubscriber(DialogControl& control) : control_(control) {}
    bool OnEvent(const EventMessage& message) override;

private:
    DialogControl& control_;
};

// Shows the seconds in text1 through the package's "TimeRemaining" template.
class TimeRemainingSubscriber final : public EventMappingSubscriber {
public:
    TimeRemainingSubscriber(MsiSession& session, DialogControl& control) : session_(session), control_(control) {}
    bool OnEvent(const EventMessage& message) override;

private:
    MsiSession& session_;
    DialogControl& control_;
};

// Sets the control's property to the event's text.
class PropertyValueSubscriber final : public EventMappingSubscriber {
public:
    PropertyValueSubscriber(EventBus& bus, DialogControl& control) : bus_(bus), control_(control) {}
    bool OnEvent(const EventMessage& message) override;

private:
    EventBus& bus_;
    DialogControl& control_;
};

// The template's fields: whole minutes above 60 seconds, the seconds below 180.
struct TimeRemainingFields {
    bool hasMinutes = false;
    unsigned minutes = 0;
    bool hasSeconds = false;
    unsigned seconds = 0;
};
TimeRemainingFields SplitTimeRemaining(unsigned seconds);
