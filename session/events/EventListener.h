#pragma once
// The interface of every client of the event bus. Each listener class keeps a
// fixed list of the event ids it takes and subscribes to them in list order.

#include "session/events/EventMessage.h"

class EventBus;

class EventListener {
public:
    // True when the listener handled the message.
    virtual bool OnEvent(const EventMessage& message) = 0;
    virtual void UnsubscribeAll(EventBus& bus) = 0;
    virtual void SubscribeAll(EventBus& bus) = 0;

protected:
    ~EventListener() = default;
};
