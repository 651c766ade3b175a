#pragma once
// The listeners that the package's `EventMapping` rows attach to a control:
// each drives one attribute of the control from an event. The mapping engine
// subscribes and deletes them; each answers every event it gets as handled.
// Texts, the bar and the time remaining change with the installer's messages,
// many times a second: they show at the pace of a refresh (PacedRefresh.h),
// and the installation thread that publishes never waits for a window.

#include "core/TaskbarProgress.h"
#include "core/LatestValue.h"
#include "dialogs/controls/PacedRefresh.h"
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

// The control's text, the latest one given.
class PacedText {
public:
    explicit PacedText(DialogControl& control);
    void Set(std::wstring text);

private:
    DialogControl& control_;
    LatestValue<std::wstring> text_;
    PacedRefresh refresh_;
};

class TextSubscriber final : public EventMappingSubscriber {
public:
    explicit TextSubscriber(DialogControl& control) : text_(control) {}
    bool OnEvent(const EventMessage& message) override;

private:
    PacedText text_;
};

// Where the bar stands by the progress events; a report before the first
// reset is ignored, and the position stays within the range as the bar's
// own does.
struct ProgressState {
    bool started = false;
    bool backward = false;
    int range = 0;
    int position = 0;
    // Nothing was reported since the last reset: the taskbar shows no progress.
    bool justReset = false;

    void Apply(const EventMessage& message);
};

// Moves the control's progress bar, and the taskbar button's with it.
class ProgressSubscriber final : public EventMappingSubscriber {
public:
    explicit ProgressSubscriber(DialogControl& control);
    bool OnEvent(const EventMessage& message) override;

private:
    void Show();

    DialogControl& control_;
    TaskbarProgress taskbar_;
    LatestValue<ProgressState> state_;
    // What the bar shows; the window's thread only.
    std::optional<ProgressState> shown_;
    PacedRefresh refresh_;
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
    TimeRemainingSubscriber(MsiSession& session, DialogControl& control) : session_(session), text_(control) {}
    bool OnEvent(const EventMessage& message) override;

private:
    MsiSession& session_;
    PacedText text_;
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
