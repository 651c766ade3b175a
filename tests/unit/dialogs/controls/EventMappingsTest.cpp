/*
 * Checks the table that links controls to session events, using the mapping rows of a fixture
 * package. Loading reads the rows into a shared object; subscribing a control looks up its dialog
 * and control name, creates the subscribers and records them in a list; unsubscribing with that
 * list takes them off the bus again. The tests then publish on the bus and watch the control, so
 * the whole path from event to control is covered. The last one checks that a control with mapping
 * rows is not reused.
 */
#include "dialogs/controls/EventMappings.h"
#include "dialogs/controls/TextControl.h"
#include "session/events/EventNameTable.h"
#include "tests/NarrowText.h"
#include "tests/unit/DialogFakes.h"
#include "tests/unit/MsiFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// EventMappings returns one shared object, so what SetUp loads stays there until it is cleared.
// TearDown clears it before the session and the bus it was loaded with are destroyed.
class EventMappingsTest : public ::testing::Test {
protected:
    UniqueMsiHandle install_ = OpenFixturePackage(L"conditions.msi", false);
    MsiSession session_{install_.Get()};
    TestServices services_{session_};

    void SetUp() override
    {
        ASSERT_TRUE(install_);
        ASSERT_TRUE(EventMappings().Load(session_, services_.bus));
    }
    void TearDown() override { EventMappings().Clear(); }

    // The dialog and control names choose the mapping rows. CHOSEN is the property that a
    // selection path is written to.
    ControlTableRecord Row(const wchar_t* control)
    {
        ControlRow row;
        row.dialog = L"ProgressDlg";
        row.control = control;
        row.property = L"CHOSEN";
        return ControlTableRecord(row);
    }
};

// The ids come in the order of the list, so a caller that compares them has to sort first.
std::vector<int> Ids(const EventSubscriptionList& list)
{
    std::vector<int> ids;
    for (const auto& pair : list.Pairs())
        ids.push_back(pair.first);
    return ids;
}

TEST_F(EventMappingsTest, EachRowSubscribesOneSubscriberForTheIdsOfItsEvent)
{
    // Bar needs two ids for one event but only one subscriber, which is on the bus twice. Busy has
    // two subscribers with one id each. An event name that is not known is subscribed under the id
    // 0.
    struct Case {
        const wchar_t* control;
        std::vector<int> ids;
        std::size_t subscribers;
    } cases[] = {
        {L"Bar", {EventId::QmResetProgress, EventId::QmProgressReport}, 1},
        {L"Time", {EventId::TimeRemaining}, 1},
        {L"Odd", {0}, 1},
        {L"Busy", {EventId::ActionData, EventId::SetProperty}, 2},
    };
    for (const Case& c : cases) {
        ControlTableRecord record = Row(c.control);
        TestControl control(services_, &record);
        control.Create(0, 0, 60, 20);
        EventSubscriptionList list;
        EXPECT_TRUE(EventMappings().SubscribeControlEvents(control, list)) << Narrow(c.control);
        std::vector<int> ids = Ids(list);
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, c.ids) << Narrow(c.control);
        EXPECT_EQ(list.SubscriberCount(), c.subscribers) << Narrow(c.control);
        // Releasing also empties the list, so it holds nothing that has already left the bus.
        EventMappings().UnsubscribeControlEvents(list);
        EXPECT_TRUE(list.Pairs().empty());
    }
}

TEST_F(EventMappingsTest, SubscribersDriveTheControlUntilReleased)
{
    ControlTableRecord actionRecord = Row(L"Action"), pathRecord = Row(L"Path"), oddRecord = Row(L"Odd");
    TestControl action(services_, &actionRecord), path(services_, &pathRecord), odd(services_, &oddRecord);
    for (TestControl* control : {&action, &path, &odd})
        control->Create(0, 0, 60, 20);
    // Each control has its own list, which lets the test release two of them later and see that
    // only their events stop.
    EventSubscriptionList actionList, pathList, oddList;
    ASSERT_TRUE(EventMappings().SubscribeControlEvents(action, actionList));
    ASSERT_TRUE(EventMappings().SubscribeControlEvents(path, pathList));
    ASSERT_TRUE(EventMappings().SubscribeControlEvents(odd, oddList));

    RecordingListener properties;
    services_.bus.Subscribe(EventId::SetProperty, properties);
    EXPECT_TRUE(services_.bus.Publish(EventMessage(EventId::ActionText, L"Copying new files")));
    // This takes two steps: the subscriber of Path receives the selection path and publishes
    // SetProperty for CHOSEN, which the listener above records.
    EXPECT_TRUE(services_.bus.Publish(EventMessage(EventId::SelectionPath, L"C:\\Target")));
    // Control events of unknown names are published with the id 0.
    EXPECT_TRUE(services_.bus.Publish(EventMessage(0, L"unknown")));
    EXPECT_EQ(action.texts, (std::vector<std::wstring>{L"Copying new files"}));
    EXPECT_EQ(odd.texts, (std::vector<std::wstring>{L"unknown"}));
    EXPECT_EQ(properties.messages.size(), 1u);
    EXPECT_EQ(properties.messages.at(0).text1, L"CHOSEN");
    EXPECT_EQ(properties.messages.at(0).text2, L"C:\\Target");
    services_.bus.Unsubscribe(EventId::SetProperty, properties);

    EventMappings().UnsubscribeControlEvents(actionList);
    EventMappings().UnsubscribeControlEvents(oddList);
    // Publish returns false when nobody answers, which shows that the subscriber for the id 0 is
    // gone.
    EXPECT_FALSE(services_.bus.Publish(EventMessage(0, L"again")));
    services_.bus.Publish(EventMessage(EventId::ActionText, L"Later"));
    // Still the one text from before: Later no longer reached the control.
    EXPECT_EQ(action.texts.size(), 1u);
}

TEST_F(EventMappingsTest, ALowerCaseAttributeGivesASubscriberThatOnlyAnswers)
{
    // The row of this control writes its attribute in lower case, which matches no known
    // attribute. It still gets a subscriber, so the event counts as answered, but nothing is
    // passed on to the control.
    ControlTableRecord record = Row(L"Lower");
    TestControl control(services_, &record);
    control.Create(0, 0, 60, 20);
    EventSubscriptionList list;
    ASSERT_TRUE(EventMappings().SubscribeControlEvents(control, list));
    EXPECT_TRUE(services_.bus.Publish(EventMessage(EventId::ActionText, L"Copying")));
    EXPECT_TRUE(control.texts.empty());
}

TEST_F(EventMappingsTest, NoRowsOrNothingLoadedSubscribesNothing)
{
    ControlTableRecord record = Row(L"Unmapped");
    TestControl control(services_, &record);
    EventSubscriptionList list;
    // False means that there was nothing to subscribe, and the list has to stay empty.
    EXPECT_FALSE(EventMappings().SubscribeControlEvents(control, list));
    EXPECT_TRUE(list.Pairs().empty());

    // Action does have rows, so the false below can only come from the mappings having been
    // cleared.
    EventMappings().Clear();
    ControlTableRecord mapped = Row(L"Action");
    TestControl action(services_, &mapped);
    EXPECT_FALSE(EventMappings().SubscribeControlEvents(action, list));
}

// The dialog asks after it has detached its controls.
TEST_F(EventMappingsTest, ATextWithRowsIsNeverReusedAndOneWithoutIs)
{
    for (const auto& [name, reusable] : {std::pair{L"Action", false}, std::pair{L"Unmapped", true}}) {
        ControlTableRecord record = Row(name);
        // A real text control is used because the answer comes from its own IsReusable. By then
        // Detach has run, so the answer must not depend on subscriptions that are still alive.
        TextControl text(services_);
        text.SetRecord(&record);
        ASSERT_NE(text.Create(0, 0, 60, 20), nullptr);
        text.Init();
        text.Attach();
        text.Detach();
        EXPECT_EQ(text.IsReusable(), reusable) << Narrow(name);
    }
}

}  // namespace
