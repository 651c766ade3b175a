/*
 * Checks how the Feature and Condition tables of a package end up in FeatureData, and how UI texts
 * are found by key. Features are loaded first, because condition rows only change the level of
 * records already there. The row tests feed FeatureTableSink by hand to show what happens to
 * repeated names, false conditions and unknown tables.
 */
#include "dialogs/features/FeatureData.h"
#include "dialogs/features/FeatureTableSink.h"
#include "session/msi/MsiSession.h"
#include "tests/unit/FeatureFixture.h"
#include "tests/unit/MsiFixture.h"

#include <gtest/gtest.h>

namespace {

class FeatureDataTest : public ::testing::Test {
protected:
    UniqueMsiHandle install_ = OpenFixturePackage(L"features.msi", false);
    MsiSession session_{install_.Get()};
    FeatureData data_;

    void SetUp() override { ASSERT_TRUE(install_); }
};

TEST_F(FeatureDataTest, FeaturesComeInDisplayOrderWithTheLevelsOfTheirTrueConditions)
{
    LoadFeatureTable(session_, data_);
    LoadFeatureConditions(session_, data_);

    // Rows are in ascending display order, and gaps are fine: 4 is followed by 6.
    struct Expected {
        const wchar_t *feature, *parent, *title, *description;
        int display, level;
        const wchar_t* directory;
    } expected[] = {
        {L"Core", L"", L"Core files", L"The program itself", 1, 1, L"INSTALLDIR"},
        {L"Docs", L"Core", L"Documentation", L"Manuals", 2, 1, L"DOCSDIR"},
        // Its condition is false.
        {L"Samples", L"Core", L"Samples", L"Example projects", 3, 1, L""},
        {L"Tools", L"Core", L"Tools", L"Helpers", 4, 2, L""},
        // Its condition is true and hides it.
        {L"Extras", L"", L"Extras", L"More to play with", 6, 0, L""},
        {L"ExtrasHelp", L"Extras", L"Extras help", L"", 7, 1, L""},
    };
    ASSERT_EQ(data_.featureList.size(), std::size(expected));
    EXPECT_EQ(data_.features.size(), std::size(expected)) << "the condition of an unknown feature adds none";
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const Expected& e = expected[i];
        const FeatureRecord& record = data_.featureList[i];
        EXPECT_EQ(record.feature, e.feature);
        EXPECT_EQ(record.parent, e.parent) << e.feature;
        EXPECT_EQ(record.title, e.title) << e.feature;
        EXPECT_EQ(record.description, e.description) << e.feature;
        EXPECT_EQ(record.display, e.display) << e.feature;
        EXPECT_EQ(record.level, e.level) << e.feature;
        EXPECT_EQ(record.directory, e.directory) << e.feature;
        // Tree items point at the map's own records.
        EXPECT_EQ(&record, &data_.features.at(e.feature));
    }
}

TEST_F(FeatureDataTest, ARepeatedNameKeepsItsFirstRecordAndTheLastTrueConditionSetsTheLevel)
{
    // The table name given to the sink decides how its rows are read.
    FeatureTableSink features(L"Feature", session_, data_);
    // The last three columns are display, level and directory, so A starts at level 3.
    EXPECT_TRUE(features.OnRow({L"A", L"", L"first", L"", L"1", L"3", L""}));
    EXPECT_TRUE(features.OnRow({L"A", L"", L"second", L"", L"2", L"4", L""}));
    ASSERT_EQ(data_.featureList.size(), 1u);
    EXPECT_EQ(data_.featureList[0].get().title, L"first");

    // The cases build on each other: an empty condition is true and gives 7, a false one keeps 7,
    // ProductName is set and gives 0, the malformed "((" keeps 0, and "1" gives 5.
    struct Case {
        const wchar_t* level;
        const wchar_t* condition;
        int levelAfter;
    } cases[] = {
        {L"7", L"", 7},
        {L"8", L"NOT ProductName", 7},
        {L"0", L"ProductName", 0},
        {L"9", L"((", 0},
        {L"5", L"1", 5},
    };
    FeatureTableSink conditions(L"Condition", session_, data_);
    for (const Case& c : cases) {
        // OnRow returns true for skipped rows as well, so its result does not tell whether the
        // level changed.
        EXPECT_TRUE(conditions.OnRow({L"A", c.level, c.condition}));
        EXPECT_EQ(data_.features.at(L"A").level, c.levelAfter) << c.condition;
    }
    // Names are exact, table names too.
    EXPECT_TRUE(conditions.OnRow({L"a", L"1", L""}));
    // The lower-case table name matches no known table, so the row is accepted but B is not added.
    EXPECT_TRUE(FeatureTableSink(L"feature", session_, data_).OnRow({L"B", L"", L"", L"", L"1", L"1", L""}));
    EXPECT_EQ(data_.features.at(L"A").level, 5);
    EXPECT_EQ(data_.features.size(), 1u);
}

TEST(FeatureData, UITextIsLookedUpByItsExactKey)
{
    // LookupUIText takes no session; it reads the data of the process, which must be loaded first.
    LoadProcessFeatureDataOnce();
    struct Case {
        const wchar_t* key;
        const wchar_t* text;
    } cases[] = {
        {L"KB", L"KB"},
        {L"SelChildCostPos", L"needs [1]"},
        {L"kb", L""},
        {L"SelParentCostPosNeg", L""},
        {L"", L""},
    };
    // A missing key and an empty key both give an empty text, not an error.
    for (const Case& c : cases)
        EXPECT_EQ(LookupUIText(c.key), c.text) << c.key;
}

}  // namespace
