/*
 * Runs MsiSession against a real installer session opened from a fixture package, so the expected
 * values depend on that package's tables, features and files. Each fixture test gets a session of
 * its own, and changes made in one do not reach the next. The last tests need no package: they
 * check the drive type filter and the reading of version texts.
 */
#include "session/msi/MsiSession.h"
#include "session/msi/MsiTexts.h"
#include "session/msi/MsiVersion.h"
#include "tests/unit/MsiFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class MsiSessionTest : public ::testing::Test {
protected:
    // Declared before session_, which is built from its handle; being destroyed in reverse order,
    // the handle also outlives the session object.
    UniqueMsiHandle install_ = OpenFixturePackage(L"session.msi", true);
    MsiSession session_{install_.Get()};

    // A fatal failure here keeps the test body from running without a session.
    void SetUp() override { ASSERT_TRUE(install_); }
};

TEST_F(MsiSessionTest, PropertiesAndFormatting)
{
    EXPECT_FALSE(session_.SetProperty(L"", L"value"));
    EXPECT_TRUE(session_.SetProperty(L"TESTPROP", L"set here"));
    EXPECT_EQ(session_.GetProperty(L"TESTPROP"), L"set here");
    EXPECT_EQ(session_.GetProperty(L"FIXTUREPROP"), L"fixture value");
    // A missing property reads as empty, just like one without a value.
    EXPECT_EQ(session_.GetProperty(L"NOSUCHPROP"), L"");
    EXPECT_FALSE(session_.IsInstalled());
    EXPECT_EQ(session_.GetInstallHandle(), install_.Get());

    EXPECT_EQ(session_.FormatString(L"[ProductName] / [TESTPROP]"), L"Session Fixture / set here");
    EXPECT_EQ(session_.FormatString(L""), L"");
    UniqueMsiHandle record(::MsiCreateRecord(2));
    ::MsiRecordSetStringW(record.Get(), 0, L"[1] of [ProductName] at [2]");
    ::MsiRecordSetStringW(record.Get(), 1, L"one");
    ::MsiRecordSetInteger(record.Get(), 2, 42);
    EXPECT_EQ(session_.FormatRecord(record.Get()), L"one of Session Fixture at 42");

    std::vector<std::wstring> fields;
    // The count leaves out field 0, but the vector starts with it: two fields give three texts.
    // The integer comes back as text.
    EXPECT_EQ(GetRecordFields(record.Get(), fields), 2u);
    EXPECT_EQ(fields, (std::vector<std::wstring>{L"[1] of [ProductName] at [2]", L"one", L"42"}));
}

TEST_F(MsiSessionTest, ConditionsAreTrueOnlyWhenTheyHoldOrAreEmpty)
{
    // An empty condition holds, while one that cannot be parsed, such as ((, counts as false
    // instead of raising an error.
    struct Case {
        const wchar_t* condition;
        bool result;
    } cases[] = {
        {L"", true},
        {L"FIXTUREPROP", true},
        {L"FIXTUREPROP = \"fixture value\"", true},
        {L"NOT FIXTUREPROP", false},
        {L"Installed", false},
        {L"((", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(session_.EvaluateCondition(c.condition), c.result) << c.condition;
}

// Refuses further rows after the first, to show that a sink can end a query early.
class StoppingSink : public TableRowSink {
public:
    bool OnRow(const RowValues& row) override
    {
        rows.push_back(row);
        return false;
    }
    std::vector<RowValues> rows;
};

TEST_F(MsiSessionTest, QueriesHandTheRequestedColumnsInOrder)
{
    // The old row shows that the collector empties its vector when built. It does not do so
    // between queries, so the second query below adds to the rows of the first.
    std::vector<RowValues> rows{{L"left over"}};
    RowCollector collector(rows);
    EXPECT_TRUE(rows.empty());
    // Columns come in the order asked for, Label before Key, whatever the sort column. A null
    // label arrives as an empty text.
    EXPECT_TRUE(session_.Query(L"Numbers", {L"Label", L"Key"}, {L"Key"}, {}, {}, collector));
    EXPECT_EQ(rows, (std::vector<RowValues>{{L"", L"a-null"}, {L"zero", L"b-zero"}, {L"minus five", L"c-negative"}}));

    // The ? in the filter takes its value from the list that follows, and the number arrives as
    // the text -5.
    EXPECT_TRUE(session_.Query(L"Numbers", {L"Number"}, {}, L"`Key` = ?", {L"c-negative"}, collector));
    EXPECT_EQ(rows, (std::vector<RowValues>{{L"", L"a-null"}, {L"zero", L"b-zero"}, {L"minus five", L"c-negative"}, {L"-5"}}));

    StoppingSink stopping;
    // Being stopped by the sink still counts as success.
    EXPECT_TRUE(session_.Query(L"Numbers", {L"Key"}, {L"Key"}, {}, {}, stopping));
    EXPECT_EQ(stopping.rows, (std::vector<RowValues>{{L"a-null"}}));

    std::vector<RowValues> none;
    RowCollector nothing(none);
    // A table the package does not have gives success and no rows, not a failure.
    EXPECT_TRUE(session_.Query(L"NoSuchTable", {L"Key"}, {}, {}, {}, nothing));
    EXPECT_TRUE(none.empty());

    EXPECT_EQ(session_.GetUIText(L"bytes"), L"bytes");
    EXPECT_EQ(session_.GetUIText(L"absent"), L"");
}

TEST_F(MsiSessionTest, FeatureStatesFollowTheSession)
{
    INSTALLSTATE installed = INSTALLSTATE_UNKNOWN, action = INSTALLSTATE_UNKNOWN;
    ASSERT_TRUE(session_.GetFeatureState(L"Main", installed, action));
    EXPECT_EQ(installed, INSTALLSTATE_ABSENT);
    EXPECT_EQ(action, INSTALLSTATE_LOCAL);
    DWORD states = 0;
    ASSERT_TRUE(session_.GetFeatureValidStates(L"Main", states));
    // The valid states are a mask with one bit for each state, at the position of the state's own
    // value: INSTALLSTATE_LOCAL is 3, so its bit is 8.
    EXPECT_TRUE(states & (1 << INSTALLSTATE_LOCAL));

    EXPECT_TRUE(session_.SetFeatureState(L"Extras", INSTALLSTATE_ABSENT));
    ASSERT_TRUE(session_.GetFeatureState(L"Extras", installed, action));
    EXPECT_EQ(action, INSTALLSTATE_ABSENT);

    EXPECT_FALSE(session_.GetFeatureState(L"NoSuchFeature", installed, action));
    EXPECT_FALSE(session_.SetFeatureState(L"NoSuchFeature", INSTALLSTATE_LOCAL));
    EXPECT_TRUE(session_.SetInstallLevel(1));
}

TEST_F(MsiSessionTest, FeatureCostsAreInKilobytes)
{
    // main.bin is 1025 units of 512 bytes, extras.bin 4 units.
    EXPECT_EQ(session_.GetFeatureCost(L"Main", false), 512);
    // 1025 units make 512.5 kilobytes, which Main's cost gives rounded down as 512; 4 units make
    // exactly 2.
    EXPECT_EQ(session_.GetFeatureCost(L"Extras", false), 2);
    EXPECT_EQ(session_.GetFeatureCost(L"NoSuchFeature", true), 0);
}

TEST_F(MsiSessionTest, TargetPathsCanBeMoved)
{
    EXPECT_TRUE(session_.SetTargetPath(L"INSTALLDIR", L"C:\\Elsewhere"));
    // The path reads back with a closing backslash that was not passed in.
    EXPECT_EQ(session_.GetProperty(L"INSTALLDIR"), L"C:\\Elsewhere\\");
    EXPECT_FALSE(session_.SetTargetPath(L"NOSUCHDIR", L"C:\\Elsewhere"));
}

TEST_F(MsiSessionTest, VolumeCostsListTheAdmittedDrivesWithCostsFirst)
{
    std::vector<VolumeSpaceInfo> volumes;
    ASSERT_TRUE(session_.GetVolumeCosts(volumes, kVolumesFixed));
    ASSERT_FALSE(volumes.empty());
    EXPECT_EQ(volumes[0].volume, L"c:");
    // Required space is in units of 512 bytes. Main alone needs 1025, so only a sum that includes
    // the 4 units of extras.bin gets above that.
    EXPECT_GT(volumes[0].requiredSpace, 1025) << "both components on c:";
    EXPECT_GT(volumes[0].totalBytes, 0u);
    for (std::size_t i = 1; i < volumes.size(); ++i) {
        EXPECT_EQ(volumes[i].requiredSpace, 0) << volumes[i].volume;
        // The first entry is written with a small c, so this catches the same drive being listed
        // again with a capital.
        EXPECT_NE(volumes[i].volume, L"C:");
    }
    for (const VolumeSpaceInfo& volume : volumes)
        EXPECT_EQ(volume.driveType, static_cast<UINT>(DRIVE_FIXED)) << volume.volume;

    std::vector<VolumeSpaceInfo> none;
    // The machine may have such drives, so the list need not be empty. What matters is that c:
    // stays out despite its cost, because its type is not admitted.
    ASSERT_TRUE(session_.GetVolumeCosts(none, kVolumesCdRom | kVolumesRemote | kVolumesRamDisk));
    for (const VolumeSpaceInfo& volume : none)
        EXPECT_NE(volume.driveType, static_cast<UINT>(DRIVE_FIXED)) << volume.volume;
}

TEST(VolumeCosts, EachDriveTypeIsAdmittedByItsOwnBitsOnly)
{
    struct Case {
        UINT type;
        DWORD admitting;
    } cases[] = {
        {DRIVE_FIXED, kVolumesFixed},
        {DRIVE_REMOVABLE, kVolumesRemovable | kVolumesFloppy},
        {DRIVE_REMOTE, kVolumesRemote},
        {DRIVE_CDROM, kVolumesCdRom},
        {DRIVE_RAMDISK, kVolumesRamDisk},
        {DRIVE_UNKNOWN, 0},
        {DRIVE_NO_ROOT_DIR, 0},
    };
    const DWORD all = kVolumesFixed | kVolumesRemovable | kVolumesFloppy | kVolumesRemote | kVolumesCdRom | kVolumesRamDisk;
    for (const Case& c : cases) {
        // Shifting the last of the 32 bits out leaves 0 and ends the loop, so bits without a named
        // constant are tried too. Removable drives have two bits, and either admits them alone.
        for (DWORD bit = 1; bit != 0; bit <<= 1)
            EXPECT_EQ(IsDriveTypeAdmitted(c.type, bit), (c.admitting & bit) != 0) << c.type << " " << bit;
        EXPECT_FALSE(IsDriveTypeAdmitted(c.type, all & ~c.admitting)) << c.type;
    }
}

// The first digit counts hundreds and the one after the dot tens: 3.1 gives 300 + 10 = 310. The
// rest of the text is ignored, and an empty one gives 0.
TEST(MsiVersion, TheFirstThreeCharactersGiveTheNumber)
{
    struct Case {
        const wchar_t* version;
        int number;
    } cases[] = {
        {L"3.1.4000.2435", 310},
        {L"4.5.6001.22159", 450},
        {L"2.0.2600.2", 200},
        {L"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MsiVersionNumberFromText(c.version), c.number) << c.version;
    // The installed version differs between machines, so only a lower bound is checked.
    EXPECT_GE(GetMsiVersionNumber(), 200);
}

}  // namespace
