#pragma once
// The installer dialogs as the UI thread's controller starts them: the data
// the dialogs read is loaded on the installation thread before the UI thread
// starts, and the UI thread then runs the main dialog window until its modal
// loop ends.

#include <functional>

class EventBus;
class MsiSession;

class DialogUi {
public:
    // The condition and mapping engines, the feature data and the `Binary`
    // files.
    virtual void PrepareUiGlobals(MsiSession& session, EventBus& bus) = 0;
    // On the UI thread: builds the dialog host and the main dialog window on
    // this thread's stack, subscribes the host, runs the window modally (the
    // host publishes `QmUiReady` once the window is initialised), calls
    // `loopEnded` while the host still exists, and returns when the host is
    // unsubscribed.
    virtual void RunMainDialog(EventBus& bus, MsiSession& session, const std::function<void()>& loopEnded) = 0;

protected:
    ~DialogUi() = default;
};
