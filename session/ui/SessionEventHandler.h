#pragma once
// The standard control events that change the session's properties and
// feature requests: SetProperty (also a bracketed property name in a
// ControlEvent row), Remove, Reinstall, ReinstallMode and SetTargetPath.
// Runs on the publishing thread, normally a control-event worker; its feature
// and target-path requests block that worker until the installation thread
// has run them and shown the dialog again.

#include "session/events/EventListener.h"

#include <string>

class MsiSession;

class SessionEventHandler final : public EventListener {
public:
    SessionEventHandler(MsiSession& session, EventBus& bus);

    bool OnEvent(const EventMessage& message) override;
    void UnsubscribeAll(EventBus& bus) override;
    void SubscribeAll(EventBus& bus) override;

    // Two names are requests rather than properties: "QmRefreshDlg" reloads
    // the top dialog's controls, "QmRefreshCost" the volume cost lists.
    bool OnSetProperty(const std::wstring& name, const std::wstring& value);
    // The message's text1 is a feature list: "ALL" or names separated by ",".
    bool ApplyRemoveOrReinstall(const EventMessage& message);

private:
    MsiSession& session_;
    EventBus& bus_;
};
