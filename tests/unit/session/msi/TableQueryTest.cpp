#include "session/msi/TableQuery.h"
#include "tests/unit/MsiFixture.h"
#include "tests/unit/WorkFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace {

TableQuery QueryFixture(const wchar_t* table)
{
    return TableQuery(0, table, OpenFixtureDatabase(L"session.msi"));
}

TEST(TableQuery, ReadsEveryRowWithIntegersAsTextAndNullsEmpty)
{
    TableQuery query = QueryFixture(L"Numbers");
    ASSERT_TRUE(query.Select({}, {L"Key"}));
    EXPECT_EQ(query.Sql(), L"SELECT * FROM `Numbers` ORDER BY `Key`");
    EXPECT_EQ(query.ColumnNames(), (std::vector<std::wstring>{L"Key", L"Number", L"Label"}));
    EXPECT_EQ(query.ColumnTypes(), (std::vector<wchar_t>{L's', L'i', L's'}));
    std::vector<TableRow> expected = {
        {{L"Key", L"a-null"}, {L"Number", L""}, {L"Label", L""}},
        {{L"Key", L"b-zero"}, {L"Number", L"0"}, {L"Label", L"zero"}},
        {{L"Key", L"c-negative"}, {L"Number", L"-5"}, {L"Label", L"minus five"}},
    };
    EXPECT_EQ(query.Rows(), expected);
}

TEST(TableQuery, ValuesReachTheQueryOnlyAsParameters)
{
    struct Case {
        const wchar_t* key;
        const wchar_t* label;
    } cases[] = {
        {L"b-zero", L"zero"},
        {L"b-zero' OR `Key` <> 'x", nullptr},
        {L"", nullptr},
    };
    for (const Case& c : cases) {
        TableQuery query = QueryFixture(L"Numbers");
        EXPECT_EQ(query.Select({L"Label"}, {}, L"`Key` = ?", {c.key}), c.label != nullptr) << c.key;
        EXPECT_TRUE(query.Ok()) << c.key;
        if (c.label) {
            ASSERT_EQ(query.Rows().size(), 1u);
            EXPECT_EQ(GetMapValue(query.Rows()[0], L"Label"), c.label);
        }
    }
    EXPECT_EQ(TableQuery(0, L"UIText", OpenFixtureDatabase(L"session.msi")).GetUIText(L"it's"), L"quoted key");
}

TEST(TableQuery, QueriesThatCannotRunGiveNoRows)
{
    struct Case {
        const wchar_t* table;
        std::vector<std::wstring> columns;
    } cases[] = {
        {L"NoSuchTable", {}},
        {L"Numbers", {L"NoSuchColumn"}},
        {L"Numbers`; DROP", {}},
        {L"Numbers", {L"Key` FROM `Binary"}},
        {L"", {}},
    };
    for (const Case& c : cases) {
        TableQuery query = QueryFixture(c.table);
        EXPECT_FALSE(query.Select(c.columns)) << c.table;
        EXPECT_FALSE(query.Ok()) << c.table;
        EXPECT_TRUE(query.Rows().empty()) << c.table;
    }
    TableQuery withoutDatabase(0, L"Numbers");
    EXPECT_FALSE(withoutDatabase.Ok());
    EXPECT_FALSE(withoutDatabase.Select({}));
}

TEST(TableQuery, LooksUpSingleValuesByKey)
{
    EXPECT_EQ(LookupTableValue(OpenFixtureDatabase(L"session.msi"), L"Property", L"Property", L"Value", L"ProductName"),
              L"Session Fixture");
    EXPECT_EQ(LookupTableValue(OpenFixtureDatabase(L"session.msi"), L"Property", L"Property", L"Value", L"NOSUCH"), L"");
    TableQuery query = QueryFixture(L"Numbers");
    EXPECT_EQ(query.GetError1314Message(), L"The specified path [2] is unavailable.");
    EXPECT_EQ(query.GetUIText(L"bytes"), L"bytes");
    EXPECT_EQ(query.GetUIText(L"NoText"), L"");
    EXPECT_EQ(query.GetUIText(L"absent"), L"");
}

TEST(TableQuery, StreamsWithoutATargetAreReadIntoMemory)
{
    TableQuery query = QueryFixture(L"Binary");
    ASSERT_TRUE(query.Select({}, {}, L"`Name` <> ?", {L"big"}));
    ASSERT_EQ(query.Blobs().size(), query.Rows().size());
    std::map<std::wstring, std::string> streams;
    for (std::size_t i = 0; i < query.Rows().size(); ++i) {
        EXPECT_EQ(GetMapValue(query.Rows()[i], L"Data"), kBinaryDataText);
        streams[GetMapValue(query.Rows()[i], L"Name")].assign(query.Blobs()[i].begin(), query.Blobs()[i].end());
    }
    std::string small = "hello stream";
    std::map<std::wstring, std::string> expected = {
        {L"small", small},
        {L"long", ReadWholeFile(FixturePath(L"session\\Binary\\long.bin"))},
        {L"empty", ""},
        {L"..\\outside", small},
        {L"NUL", small},
    };
    EXPECT_TRUE(streams == expected);
    EXPECT_EQ(streams[L"long"].size(), 120001u);
}

class RecordingSink : public BinaryExtractSink {
public:
    explicit RecordingSink(std::wstring folder) : folder_(std::move(folder)) {}
    std::wstring CurrentFolder() override { return folder_; }
    void OnExtracted(const std::wstring& name, const std::wstring& path) override
    {
        extracted.emplace_back(name, path);
    }
    std::vector<std::pair<std::wstring, std::wstring>> extracted;

private:
    std::wstring folder_;
};

using TableQueryStreams = WorkFolder;

TEST_F(TableQueryStreams, BinaryStreamsUpToTheLimitAreWrittenWholeUnderPlainNames)
{
    RecordingSink sink(root);
    EXPECT_TRUE(QueryFixture(L"Binary").ExtractBinaryStreams(sink, 512000));
    std::vector<std::pair<std::wstring, std::wstring>> expected;
    for (const wchar_t* name : {L"empty", L"long", L"small"})
        expected.emplace_back(name, At(name));
    std::sort(sink.extracted.begin(), sink.extracted.end());
    EXPECT_EQ(sink.extracted, expected);
    for (const wchar_t* name : {L"empty", L"long", L"small"})
        EXPECT_TRUE(ReadWholeFile(At(name)) ==
                    ReadWholeFile(FixturePath(std::wstring(L"session\\Binary\\") + name + L".bin")))
            << name;
    EXPECT_EQ(::GetFileAttributesW(At(L"big").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(::GetFileAttributesW((root + L"\\..\\outside").c_str()), INVALID_FILE_ATTRIBUTES);

    RecordingSink onDemand(root);
    EXPECT_TRUE(QueryFixture(L"Binary").ExtractBinaryStreams(onDemand, kAnyStreamSize, L"`Name` = ?", {L"big"}));
    ASSERT_EQ(onDemand.extracted.size(), 1u);
    EXPECT_EQ(ReadWholeFile(At(L"big")).size(), 600000u);
}

TEST_F(TableQueryStreams, AStreamThatCannotBeWrittenFailsTheExtraction)
{
    RecordingSink sink(At(L"missing"));
    EXPECT_FALSE(QueryFixture(L"Binary").ExtractBinaryStreams(sink, kAnyStreamSize, L"`Name` = ?", {L"long"}));
    EXPECT_TRUE(sink.extracted.empty());
}

}  // namespace
