#include "dialogs/features/SelectionBrowseSubscriber.h"

#include "session/events/EventBus.h"
#include "session/msi/MsiSession.h"

namespace {

// Sets the flag for as long as it lives.
class FlagScope {
public:
    explicit FlagScope(std::atomic<bool>& flag) : flag_(flag) { flag_ = true; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;
    ~FlagScope() { flag_ = false; }

private:
    std::atomic<bool>& flag_;
};

}  // namespace

SelectionBrowseSubscriber::SelectionBrowseSubscriber(EventBus& bus, MsiSession& session) : bus_(bus), session_(session)
{
}

void SelectionBrowseSubscriber::SubscribeAll(EventBus& bus)
{
    SubscribeToList(bus, *this, kSelectionBrowseEvents);
}

void SelectionBrowseSubscriber::UnsubscribeAll(EventBus& bus)
{
    UnsubscribeFromList(bus, *this, kSelectionBrowseEvents);
}

bool SelectionBrowseSubscriber::OnEvent(const EventMessage& message)
{
    switch (message.id) {
    case EventId::SelectionPath:
        // The trees send the selected feature's folder property as the
        // second text; the path texts' own publications carry none.
        if (!message.text2.empty()) {
            std::lock_guard guard(propertyLock_);
            browseProperty_ = message.text2;
        }
        return true;
    case EventId::SelectionBrowse:
        return Browse();
    case EventId::SetTargetPath:
        // Only watches: whether the path was set is the session's answer.
        if (browsing_)
            ShowChosenFolder(message.text1);
        return false;
    default:
        return false;
    }
}

std::wstring SelectionBrowseSubscriber::BrowseProperty()
{
    std::lock_guard guard(propertyLock_);
    return browseProperty_;
}

// The folder browser runs inside the publication and sets the folder with
// `SetTargetPath` before it returns.
bool SelectionBrowseSubscriber::Browse()
{
    std::wstring property = BrowseProperty();
    if (property.empty())
        return false;
    FlagScope browsing(browsing_);
    return bus_.Publish(EventMessage(EventId::QmBrowseDialog, property));
}

void SelectionBrowseSubscriber::ShowChosenFolder(const std::wstring& property)
{
    if (property != BrowseProperty())
        return;
    bus_.Publish(EventMessage(EventId::SelectionPath, session_.GetProperty(property)));
}
