/*
 * Tests FeatureSelectionModel, which changes feature states, remembers and restores them, and
 * describes the selected feature. The model does not set states itself: it publishes requests on
 * the bus, installer_ applies them to the session, and the tests read the result back from there.
 * Meanwhile recorder_ keeps the published messages, which Take hands over and clears. Feature
 * records come from data shared by the whole process, so that data has to be loaded before a model
 * is used.
 */
#include "dialogs/features/FeatureData.h"
#include "dialogs/features/FeatureSelectionModel.h"
#include "dialogs/features/FeatureSelectionProperties.h"
#include "dialogs/features/FeatureStates.h"
#include "session/events/EventNameTable.h"
#include "tests/unit/FeatureFixture.h"
#include "tests/unit/MsiFixture.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using Properties = std::vector<std::pair<std::wstring, std::wstring>>;

// The package's session, with the states and costs of chosen features made
// up: those the installer cannot be brought to without an installed product.
class ScriptedSession final : public MsiSession {
public:
    using MsiSession::MsiSession;

    // Features without an entry in states still get their real state from the package, so a test
    // scripts just the ones it needs.
    bool GetFeatureState(const std::wstring& feature, INSTALLSTATE& installed, INSTALLSTATE& action) override
    {
        auto found = states.find(feature);
        if (found == states.end())
            return MsiSession::GetFeatureState(feature, installed, action);
        // The map holds plain ints so that cases can also use values outside the enumeration, such
        // as 7.
        installed = static_cast<INSTALLSTATE>(found->second.first);
        action = static_cast<INSTALLSTATE>(found->second.second);
        return true;
    }

    // A scripted cost is returned whatever includeChildren says, so the cost given for a parent
    // must not be expected to contain its children's.
    int GetFeatureCost(const std::wstring& feature, bool includeChildren) override
    {
        auto found = costs.find(feature);
        return found == costs.end() ? MsiSession::GetFeatureCost(feature, includeChildren) : found->second;
    }

    // The pair holds the installed state first, then the action.
    std::map<std::wstring, std::pair<int, int>> states;
    // Costs are in kilobytes, and a negative one means space is freed.
    std::map<std::wstring, int> costs;
};

class FeatureSelectionModelTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite; Feature() and the model rely on this data.
    static void SetUpTestSuite() { LoadProcessFeatureDataOnce(); }

    void SetUp() override { ASSERT_TRUE(install_); }

    HTREEITEM Item(const wchar_t* feature) const { return tree_.Item(feature); }
    // Throws for a name the package does not have, which fails the test at once.
    const FeatureRecord& Feature(const wchar_t* feature) const { return ProcessFeatureData().features.at(feature); }
    int State(const wchar_t* feature) { return CurrentFeatureState(session_, feature); }
    // Swapping leaves the recorder empty, so the next call returns just what was published since.
    // Tests also call it to drop the messages of their preparation.
    std::vector<EventMessage> Take()
    {
        std::vector<EventMessage> messages;
        messages.swap(recorder_.messages);
        return messages;
    }

    // The true asks for a package whose costing is complete, so sizes can be read without a
    // validation run. The members below depend on each other in declaration order, so keep that
    // order.
    UniqueMsiHandle install_ = OpenFixturePackage(L"features.msi", true);
    ScriptedSession session_{install_.Get()};
    EventBus bus_;
    BusMessageLog recorder_{bus_,
                            {EventId::QmSetFeatureState, EventId::SetProperty, EventId::DoAction,
                             EventId::SelectionAction, EventId::SelectionSize}};
    // Carries out the published state requests on session_. Without it SetSubtreeState would
    // publish but no state would change.
    InstallerStandIn installer_{bus_, session_};
    // Tools is absent at first: its level is above the install level.
    FakeFeatureTree tree_{{L"Core", L""}, {L"Docs", L"Core"}, {L"Samples", L"Core"}, {L"Tools", L"Core"}};
    FeatureSelectionModel model_{session_, bus_, tree_};
};

TEST_F(FeatureSelectionModelTest, SubtreesChangeThroughTheInstallerParentFirst)
{
    // Core, Docs and Samples start local and Tools absent, so Core is shown as partly local.
    EXPECT_EQ(model_.DisplayState(Item(L"Core")), kPartlyLocalState);
    // Each case starts from the states the one before it left. The numbers are INSTALLSTATE
    // values: 1 advertised, 2 absent, 3 local, 4 run from source. In the last case Core is shown
    // as 1 although Samples stays 3, since the partly local display applies to a parent that is
    // itself local.
    struct Case {
        const wchar_t* item;
        int state;
        std::vector<std::wstring> published;
        int core, docs, samples, tools;
        int coreDisplay;
    } cases[] = {
        {L"Core", INSTALLSTATE_ABSENT, {L"Core", L"Docs", L"Samples", L"Tools"}, 2, 2, 2, 2, 2},
        {L"Core", INSTALLSTATE_LOCAL, {L"Core", L"Docs", L"Samples", L"Tools"}, 3, 3, 3, 3, 3},
        {L"Tools", INSTALLSTATE_ABSENT, {L"Tools"}, 3, 3, 3, 2, kPartlyLocalState},
        {L"Docs", INSTALLSTATE_SOURCE, {L"Docs"}, 3, 4, 3, 2, kPartlyLocalState},
        // Samples may not be advertised: the installer keeps it local.
        {L"Core", INSTALLSTATE_ADVERTISED, {L"Core", L"Docs", L"Samples", L"Tools"}, 1, 1, 3, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.item << " to " << c.state);
        model_.SetSubtreeState(Item(c.item), Feature(c.item), c.state);
        std::vector<std::wstring> published;
        for (const EventMessage& message : Take()) {
            ASSERT_EQ(message.id, EventId::QmSetFeatureState);
            EXPECT_EQ(message.value4, c.state);
            // Joins the unused fields so that one comparison covers them: an empty text2 and two
            // zeros give "00".
            EXPECT_EQ(message.text2 + std::to_wstring(message.value2) + std::to_wstring(message.value3), L"00");
            published.push_back(message.text1);
        }
        // The order counts as well: the parent comes before its children.
        EXPECT_EQ(published, c.published);
        EXPECT_EQ(State(L"Core"), c.core);
        EXPECT_EQ(State(L"Docs"), c.docs);
        EXPECT_EQ(State(L"Samples"), c.samples);
        EXPECT_EQ(State(L"Tools"), c.tools);
        EXPECT_EQ(model_.DisplayState(Item(L"Core")), c.coreDisplay);
        EXPECT_EQ(model_.IsSubtreeLocal(Item(L"Core")), c.coreDisplay == INSTALLSTATE_LOCAL);
    }
}

TEST_F(FeatureSelectionModelTest, AResetSendsEveryRememberedFeatureBackAlsoThoseNotShown)
{
    // Goes through the whole feature list, so Extras and ExtrasHelp are remembered although tree_
    // does not hold them.
    for (const FeatureRecord& feature : ProcessFeatureData().featureList)
        model_.RememberFeatureState(feature.feature);
    model_.SetSubtreeState(Item(L"Core"), Feature(L"Core"), INSTALLSTATE_ABSENT);
    // Set directly on the session, past the model and the bus. The reset must still undo it, so it
    // cannot rely on changes the model made itself.
    ASSERT_TRUE(session_.SetFeatureState(L"Tools", INSTALLSTATE_LOCAL));
    ASSERT_TRUE(session_.SetFeatureState(L"ExtrasHelp", INSTALLSTATE_LOCAL));
    // Drops the requests of the subtree change, so that the reset's own messages are all that is
    // compared.
    Take();

    model_.RevertFeatureStates();
    std::vector<std::pair<std::wstring, int>> published;
    for (const EventMessage& message : Take())
        published.emplace_back(message.text1, message.value4);
    // Without an action the installed state goes back.
    const std::vector<std::pair<std::wstring, int>> remembered = {
        {L"Core", 3}, {L"Docs", 3}, {L"Samples", 3}, {L"Tools", 2}, {L"Extras", 2}, {L"ExtrasHelp", 2},
    };
    // The reset publishes in the order the features were remembered, including those whose state
    // had not changed, such as Extras.
    EXPECT_EQ(published, remembered);
    for (const auto& [feature, state] : remembered)
        EXPECT_EQ(State(feature.c_str()), state) << feature;

    // With nothing remembered, a reset publishes nothing.
    model_.ForgetFeatureStates();
    model_.RevertFeatureStates();
    EXPECT_TRUE(Take().empty());
}

TEST_F(FeatureSelectionModelTest, TheSelectedFeatureIsDescribedByItsStatesAndCosts)
{
    // core.bin is 8 KB, docs.bin 4 KB, samples.bin 2 KB; Tools is absent.
    model_.PublishSelectionSize(Item(L"Core"), Feature(L"Core"));
    model_.PublishSelectionSize(Item(L"Docs"), Feature(L"Docs"));
    model_.PublishSelectionAction(L"Core");
    model_.PublishSelectionAction(L"Tools");
    std::vector<std::wstring> texts;
    for (const EventMessage& message : Take()) {
        EXPECT_NE(message.id, EventId::DoAction) << "costing is complete";
        // The event id goes in as a number: 2019 marks the size texts, 2018 the action texts.
        texts.push_back(std::to_wstring(message.id) + L" " + message.text1 + L"|" + message.text2);
    }
    // Core itself needs 8 KB. Of its three children Docs and Samples are installed, which makes 4
    // + 2 = 6 KB. Docs has no children, so its text leaves that part out.
    EXPECT_EQ(texts, (std::vector<std::wstring>{
                         L"2019 needs 8KB; 2 of 3 subfeatures need 6KB|",
                         L"2019 needs 4KB|",
                         L"2018 will be installed|",
                         L"2018 will stay absent|",
                     }));

    model_.PublishSelectedFeatureProperties(Item(L"Core"), Feature(L"Core"));
    // Published straight on the bus, as the model would do it, to turn Samples off between two
    // descriptions of Core. The recorder logs this request too; PropertiesOf leaves it out of the
    // comparison.
    bus_.Publish([] {
        EventMessage message(EventId::QmSetFeatureState, L"Samples");
        message.value4 = INSTALLSTATE_ABSENT;
        return message;
    }());
    model_.PublishSelectedFeatureProperties(Item(L"Core"), Feature(L"Core"));
    model_.PublishSelectedFeatureProperties(Item(L"Docs"), Feature(L"Docs"));
    // Costs in units of 512 bytes.
    EXPECT_EQ(PropertiesOf(Take()), (Properties{
                                        {kSelectedFeatureProperty.data(), L"Core"},
                                        {kSelectedActionProperty.data(), L"3"},
                                        {kChildrenCountProperty.data(), L"3"},
                                        {kInstallingChildrenCountProperty.data(), L"2"},
                                        {kChildrenCostProperty.data(), L"12"},
                                        {kSelectedCostProperty.data(), L"16"},
                                        {kSelectedFeatureProperty.data(), L"Core"},
                                        {kSelectedActionProperty.data(), L"3"},
                                        {kChildrenCountProperty.data(), L"3"},
                                        {kInstallingChildrenCountProperty.data(), L"1"},
                                        {kChildrenCostProperty.data(), L"8"},
                                        {kSelectedCostProperty.data(), L"16"},
                                        {kSelectedFeatureProperty.data(), L"Docs"},
                                        {kSelectedActionProperty.data(), L"3"},
                                        {kChildrenCountProperty.data(), L"0"},
                                        {kInstallingChildrenCountProperty.data(), L"0"},
                                        {kChildrenCostProperty.data(), L"0"},
                                        {kSelectedCostProperty.data(), L"8"},
                                    }));
}

TEST_F(FeatureSelectionModelTest, SizeTemplatesFollowTheSignsOfTheCosts)
{
    // The sign of the feature's own cost and the sign of its children's sum choose the template,
    // and zero counts as needing space. In the first case the children sum to 1024 + 0 - 24 =
    // 1000; Tools is absent and not among the "2 of 3", but its cost is still added. In the third
    // they sum to 1 + 1 - 10 = -8, and with no template the record's fields are listed one by one.
    struct Case {
        const wchar_t* item;
        int core, docs, samples, tools;
        const wchar_t* text;
    } cases[] = {
        {L"Core", -2048, 1024, 0, -24, L"frees 2048KB; 2 of 3 subfeatures need 1000KB"},
        {L"Core", 0, 0, 0, 0, L"needs 0KB; 2 of 3 subfeatures need 0KB"},
        // The package has no text for children that free space.
        {L"Core", 5, 1, 1, -10, L"1: 5KB 2: 2 3: 3 4: 8KB "},
        {L"Docs", 0, 0, 0, 0, L"needs 0KB"},
        {L"Docs", 0, -2048, 0, 0, L"frees 2048KB"},
    };
    for (const Case& c : cases) {
        // Replaces the whole map, so no cost of an earlier case stays behind.
        session_.costs = {{L"Core", c.core}, {L"Docs", c.docs}, {L"Samples", c.samples}, {L"Tools", c.tools}};
        model_.PublishSelectionSize(Item(c.item), Feature(c.item));
        std::vector<EventMessage> messages = Take();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text1, c.text);
    }
    // The sign is dropped, because the text around the number already says whether space is needed
    // or freed.
    struct CostCase {
        int cost;
        const wchar_t* text;
    } costs[] = {{-2048, L"2048KB"}, {0, L"0KB"}, {3, L"3KB"}};
    for (const CostCase& c : costs)
        EXPECT_EQ(model_.FormatFeatureCost(c.cost), c.text);
}

TEST_F(FeatureSelectionModelTest, ActionKeysNameTheInstalledStateAndTheStateGoneTo)
{
    // A key is "Sel" followed by the installed state and the state gone to. An action of -1 means
    // no change, so 3 and -1 give SelLocalLocal, while an installed state of -1 counts as absent.
    // A value without a name, such as 7, adds nothing, which leaves SelAbsent.
    struct Case {
        int installed, action;
        const wchar_t* key;
        const wchar_t* published;
    } cases[] = {
        {3, -1, L"SelLocalLocal", L""},
        {-1, 3, L"SelAbsentLocal", L"will be installed"},
        {2, 3, L"SelAbsentLocal", L"will be installed"},
        {3, 2, L"SelLocalAbsent", L""},
        {1, 4, L"SelAdvertiseNetwork", L""},
        {4, -1, L"SelNetworkNetwork", L""},
        {2, 7, L"SelAbsent", L""},
    };
    for (const Case& c : cases) {
        session_.states = {{L"Docs", {c.installed, c.action}}};
        EXPECT_EQ(model_.GetSelectionActionKey(L"Docs"), c.key);
        model_.PublishSelectionAction(L"Docs");
        std::vector<EventMessage> messages = Take();
        // A key without a text in the package still publishes one message with an empty text, so a
        // control does not keep showing the previous feature's text.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].id, EventId::SelectionAction);
        EXPECT_EQ(messages[0].text1, c.published) << c.key;
    }
}

TEST_F(FeatureSelectionModelTest, SelectionPropertiesAreClearedInTheirOrder)
{
    ClearSelectionProperties(bus_);
    // The names are spelled out here instead of taken from the constants, so a changed constant
    // fails the test. The selected cost comes before the children's cost, the reverse of the order
    // used when a feature is published, and the selected path is cleared too.
    EXPECT_EQ(PropertiesOf(Take()), (Properties{
                                        {L"MsiSelectionTreeSelectedFeature", L""},
                                        {L"MsiSelectionTreeSelectedAction", L""},
                                        {L"MsiSelectonTreeChildrenCount", L""},
                                        {L"MsiSelectionTreeInstallingChildrenCount", L""},
                                        {L"MsiSelectionTreeSelectedCost", L""},
                                        {L"MsiSelectionTreeChildrenCost", L""},
                                        {L"MsiSelectionTreeSelectedPath", L""},
                                    }));
}

TEST(FeatureCosting, ValidationRunsOnlyUntilCostingIsComplete)
{
    // A plain TEST has no suite setup of the fixture, so it loads the shared data itself.
    LoadProcessFeatureDataOnce();
    for (bool costed : {false, true}) {
        UniqueMsiHandle install = OpenFixturePackage(L"features.msi", costed);
        ASSERT_TRUE(install);
        MsiSession session(install.Get());
        EventBus bus;
        // No InstallerStandIn listens on this bus, so a requested action is recorded but not run.
        BusMessageLog recorder(bus, {EventId::DoAction});
        FakeFeatureTree tree{{L"Core", L""}};
        FeatureSelectionModel model(session, bus, tree);
        // Requests InstallValidate while costs are not yet known and publishes nothing once they
        // are.
        model.EnsureCosting();
        std::vector<std::wstring> actions;
        for (const EventMessage& message : recorder.messages)
            actions.push_back(message.text1 + L"|" + message.text2);
        EXPECT_EQ(actions, costed ? std::vector<std::wstring>{} : std::vector<std::wstring>{L"InstallValidate|"});
    }
}

}  // namespace
