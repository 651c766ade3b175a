#include "dialogs/features/FeatureSelectionModel.h"
#include "dialogs/features/SelectionBrowseSubscriber.h"
#include "session/events/EventNameTable.h"
#include "tests/unit/FeatureFixture.h"
#include "tests/unit/MsiFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The program's folder browser: runs the test's choice inside the
// publication and answers what the test says.
class FolderBrowserStandIn final : public EventListener {
public:
    explicit FolderBrowserStandIn(EventBus& bus) : bus_(bus) { bus_.Subscribe(EventId::QmBrowseDialog, *this); }
    ~FolderBrowserStandIn() { bus_.Unsubscribe(EventId::QmBrowseDialog, *this); }

    bool OnEvent(const EventMessage&) override
    {
        if (choose)
            choose();
        return result;
    }
    void UnsubscribeAll(EventBus&) override {}
    void SubscribeAll(EventBus&) override {}

    std::function<void()> choose;
    bool result = true;

private:
    EventBus& bus_;
};

class SelectionBrowseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(install_);
        subscriber_.SubscribeAll(bus_);
    }
    void TearDown() override { subscriber_.UnsubscribeAll(bus_); }

    bool Publish(int id, const std::wstring& text1 = {}, const std::wstring& text2 = {})
    {
        return bus_.Publish(EventMessage(id, text1, text2));
    }
    // Id and texts of what the subscriber published, taken out.
    std::vector<std::wstring> Published()
    {
        // The form is id, space, first text, bar, second text, so a SelectionPath with one text
        // reads "2015 C:\Somewhere|".
        std::vector<std::wstring> published;
        for (const EventMessage& message : recorder_.messages)
            published.push_back(std::to_wstring(message.id) + L" " + message.text1 + L"|" + message.text2);
        recorder_.messages.clear();
        return published;
    }

    // The order of these members matters: the session takes its handle from install_, and browser_
    // unsubscribes from bus_ in its destructor, so bus_ must be destroyed after it.
    UniqueMsiHandle install_ = OpenFixturePackage(L"features.msi", true);
    MsiSession session_{install_.Get()};
    EventBus bus_;
    SelectionBrowseSubscriber subscriber_{bus_, session_};
    BusMessageLog recorder_{bus_, {EventId::QmBrowseDialog, EventId::SelectionPath}};
    FolderBrowserStandIn browser_{bus_};
};

TEST_F(SelectionBrowseTest, BrowsesOnlyOnceATreeHasNamedTheFolderProperty)
{
    EXPECT_FALSE(Publish(EventId::SelectionBrowse));
    // A path text's own SelectionPath names no property.
    EXPECT_TRUE(Publish(EventId::SelectionPath, L"C:\\Somewhere"));
    EXPECT_FALSE(Publish(EventId::SelectionBrowse));
    // The one message is the test's own SelectionPath; the two refused requests did not reach the
    // browser.
    EXPECT_EQ(Published(), (std::vector<std::wstring>{L"2015 C:\\Somewhere|"}));

    EXPECT_TRUE(Publish(EventId::SelectionPath, L"C:\\Docs", L"DOCSDIR"));
    Published();
    for (bool result : {true, false}) {
        browser_.result = result;
        EXPECT_EQ(Publish(EventId::SelectionBrowse), result);
        EXPECT_EQ(Published(), (std::vector<std::wstring>{L"5023 DOCSDIR|"}));
    }
    EXPECT_FALSE(Publish(EventId::SelectionDescription)) << "not one of its events";
}

TEST_F(SelectionBrowseTest, ShowsTheFolderChosenForItsPropertyWhileBrowsing)
{
    Publish(EventId::SelectionPath, L"", L"DOCSDIR");
    Published();
    // The callback runs inside the SelectionBrowse publication below, which is the time the
    // subscriber takes notice of SetTargetPath. Three such events bring one path message: another
    // property and a name in other case bring none.
    browser_.choose = [&] {
        ASSERT_TRUE(session_.SetTargetPath(L"DOCSDIR", L"C:\\Chosen"));
        // Whether a path was set is the session's answer, never the subscriber's.
        EXPECT_FALSE(Publish(EventId::SetTargetPath, L"INSTALLDIR"));
        EXPECT_FALSE(Publish(EventId::SetTargetPath, L"docsdir"));
        EXPECT_FALSE(Publish(EventId::SetTargetPath, L"DOCSDIR"));
    };
    EXPECT_TRUE(Publish(EventId::SelectionBrowse));
    // Read back from the session because the installer may store the folder in another form than
    // it was given, for example with a backslash at the end.
    const std::wstring chosen = session_.GetProperty(L"DOCSDIR");
    EXPECT_NE(chosen.find(L"Chosen"), std::wstring::npos) << chosen;
    EXPECT_EQ(Published(), (std::vector<std::wstring>{L"5023 DOCSDIR|", L"2015 " + chosen + L"|"}));

    EXPECT_FALSE(Publish(EventId::SetTargetPath, L"DOCSDIR"));
    EXPECT_TRUE(Published().empty()) << "no longer browsing";
}

TEST(SelectionBrowseSubscription, ListensForTheModelsWholeLife)
{
    LoadProcessFeatureDataOnce();
    UniqueMsiHandle install = OpenFixturePackage(L"features.msi", true);
    ASSERT_TRUE(install);
    MsiSession session(install.Get());
    EventBus bus;
    FolderBrowserStandIn browser(bus);
    FakeFeatureTree tree{{L"Core", L""}};
    {
        FeatureSelectionModel model(session, bus, tree);
        bus.Publish(EventMessage(EventId::SelectionPath, L"", L"INSTALLDIR"));
        EXPECT_TRUE(bus.Publish(EventMessage(EventId::SelectionBrowse)));
    }
    EXPECT_FALSE(bus.Publish(EventMessage(EventId::SelectionBrowse)));
}

}  // namespace
