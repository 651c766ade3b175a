#pragma once
// A control's part in the package's `EventMapping` rows: while the control is
// attached, one subscriber per row of the control drives it from the bus.
// The mapping engine keeps the rows and makes the subscribers; this is the
// one place the controls reach it through.

#include "dialogs/controls/EventMappings.h"

class DialogControl;

class MappedEventLink {
public:
    MappedEventLink() = default;
    MappedEventLink(const MappedEventLink&) = delete;
    MappedEventLink& operator=(const MappedEventLink&) = delete;

    // False when the package has no rows for the control.
    bool Subscribe(DialogControl& control);
    void Release();

private:
    EventSubscriptionList list_;
};

// Whether the package has `EventMapping` rows for the control, subscribed or not.
bool ControlHasEventMappings(DialogControl& control);
