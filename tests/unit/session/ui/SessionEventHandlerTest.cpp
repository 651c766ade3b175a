/*
 * Publishes session events on a bus and checks what SessionEventHandler makes of them: the result
 * of Publish, the follow-up events in their exact order and the property values left in the
 * session. Each table row runs against a freshly opened package with its own bus, handler and
 * recorder, so rows cannot affect one another.
 */
#include "session/events/EventNameTable.h"
#include "session/msi/MsiSession.h"
#include "session/ui/SessionEventHandler.h"
#include "tests/NarrowText.h"
#include "tests/unit/EventRecorder.h"
#include "tests/unit/MsiFixture.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Only the follow-up events are recorded; the event a row publishes does not appear in its
// expected list.
constexpr int kRecorded[] = {EventId::QmPropertyChanged, EventId::QmDdxLoadTop, EventId::QmSetFeatureState,
                             EventId::QmSchPostAction};

// The post of a target path for "REFUSED" fails, as a failed action would.
bool RecorderAnswer(const EventMessage& message)
{
    // This answer becomes the result of QmSchPostAction, which lets a row check that a failed post
    // makes the original event fail too.
    return message.text1 != L"REFUSED";
}

EventMessage Message(int id, std::wstring text1, std::wstring text2 = {})
{
    return EventMessage(id, std::move(text1), std::move(text2));
}

// An empty before stands for a property that had no value until now.
RecordedEvent Changed(std::wstring name, std::wstring before = {})
{
    return {EventId::QmPropertyChanged, std::move(name), std::move(before)};
}

// The state travels in value2, so value is filled with 0. The 2 used in the Remove rows equals
// INSTALLSTATE_ABSENT.
RecordedEvent FeatureState(std::wstring feature, int state)
{
    return {EventId::QmSetFeatureState, std::move(feature), L"", 0, state};
}

TEST(SessionEventHandler, CarriesOutTheSessionEvents)
{
    // Values are compared after formatting: [NOSUCHPROP] expands to nothing, so "fixture
    // [NOSUCHPROP]value" becomes the current "fixture value" and no change is published. Feature
    // lists are split at commas and trimmed for the feature events, but the property keeps the
    // text as given. QmRefreshDlg and QmRefreshCost act as triggers and read back empty.
    struct Case {
        const char* what;
        EventMessage message;
        bool result;
        std::vector<RecordedEvent> published;
        // Property name and expected value afterwards.
        std::vector<std::pair<std::wstring, std::wstring>> properties;
    } cases[] = {
        {"a new value is formatted and stored", Message(EventId::SetProperty, L"NEWPROP", L"[ProductName] here"), true,
         {Changed(L"NEWPROP")}, {{L"NEWPROP", L"Session Fixture here"}}},
        {"a change reports the value before", Message(EventId::SetProperty, L"FIXTUREPROP", L"other"), true,
         {Changed(L"FIXTUREPROP", L"fixture value")}, {{L"FIXTUREPROP", L"other"}}},
        {"the current value after formatting changes nothing",
         Message(EventId::SetProperty, L"FIXTUREPROP", L"fixture [NOSUCHPROP]value"), true, {},
         {{L"FIXTUREPROP", L"fixture value"}}},
        {"the refresh of the top dialog", Message(EventId::SetProperty, L"QmRefreshDlg", L"1"), true,
         {{EventId::QmDdxLoadTop, L"", L""}}, {{L"QmRefreshDlg", L""}}},
        {"the refresh of the cost lists", Message(EventId::SetProperty, L"QmRefreshCost", L"1"), false,
         {Changed(L"QmRefreshCost")}, {{L"QmRefreshCost", L""}}},
        {"the reinstall mode", Message(EventId::ReinstallMode, L"omus"), true, {Changed(L"REINSTALLMODE")},
         {{L"REINSTALLMODE", L"omus"}}},
        {"every feature, the word in lower case", Message(EventId::Remove, L"all"), true,
         {FeatureState(L"Main", 2), FeatureState(L"Extras", 2), Changed(L"REMOVE")}, {{L"REMOVE", L"all"}}},
        {"names with blanks around them", Message(EventId::Remove, L"Main, Extras "), true,
         {FeatureState(L"Main", 2), FeatureState(L"Extras", 2), Changed(L"REMOVE")},
         {{L"REMOVE", L"Main, Extras "}}},
        {"an empty list", Message(EventId::Remove, L""), false, {}, {{L"REMOVE", L""}}},
        {"a reinstall asks for the installed states", Message(EventId::Reinstall, L"Main,NoSuch"), true,
         {FeatureState(L"Main", INSTALLSTATE_ABSENT), FeatureState(L"NoSuch", INSTALLSTATE_UNKNOWN),
          Changed(L"REINSTALL")},
         {{L"REINSTALL", L"Main,NoSuch"}}},
        {"a target path goes to the installation thread", Message(EventId::SetTargetPath, L"INSTALLDIR"), true,
         {{EventId::QmSchPostAction, L"INSTALLDIR", L"", EventId::SetTargetPath}}, {}},
        {"a target path that fails", Message(EventId::SetTargetPath, L"REFUSED"), false,
         {{EventId::QmSchPostAction, L"REFUSED", L"", EventId::SetTargetPath}}, {}},
        {"another event", Message(EventId::NewDialog, L"Next"), false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Opened anew for each row, because a changed FIXTUREPROP or REMOVE would alter what later
        // rows publish.
        UniqueMsiHandle install = OpenFixturePackage(L"session.msi", true);
        ASSERT_TRUE(install);
        MsiSession session(install.Get());
        EventBus bus;
        SessionEventHandler handler(session, bus);
        handler.SubscribeAll(bus);
        EventRecorder recorder(bus, kRecorded, RecorderAnswer);

        EXPECT_EQ(bus.Publish(c.message), c.result);
        // The comparison includes order: feature states must come before the property change that
        // reports them.
        EXPECT_EQ(recorder.Take(), c.published);
        for (const auto& [name, value] : c.properties)
            EXPECT_EQ(session.GetProperty(name), value) << Narrow(name);
        // The bus outlives the handler in this scope, so the subscriptions are removed before the
        // handler is destroyed.
        handler.UnsubscribeAll(bus);
    }
}

}  // namespace
