/*
 * Checks how a condition text is split into tokens and which names are reported on the way.
 * NameLog is the watcher handed to the tokenizer: it files each reported name by kind and gives
 * every report the same fixed answer, from which Run makes its result.
 */
#include "session/msi/ConditionTokenizer.h"
#include "tests/NarrowText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class NameLog final : public ConditionWatcher {
public:
    explicit NameLog(bool answer = true) : answer_(answer) {}
    bool OnComponent(const std::wstring& name) override { return Keep(components, name); }
    bool OnProperty(const std::wstring& name) override { return Keep(properties, name); }
    bool OnFeature(const std::wstring& name) override { return Keep(features, name); }

    std::vector<std::wstring> components, properties, features;

private:
    // Keeps order and repeats, so the tests compare the exact sequence of reports.
    bool Keep(std::vector<std::wstring>& names, const std::wstring& name)
    {
        names.push_back(name);
        return answer_;
    }
    bool answer_;
};

using Names = std::vector<std::wstring>;

TEST(ConditionTokenizer, ReportsTheNamesAConditionMentions)
{
    // The character before a name decides its kind: & and ! mark features, $ and ? components,
    // none a property, while a name after % is not reported. Operator words are not names in any
    // case of letters. A string left open runs to the end and hides what follows, and 12abc gives
    // no name although it contains letters.
    struct Case {
        const wchar_t* condition;
        Names properties, components, features;
    } cases[] = {
        {L"Installed AND NOT REMOVE = \"ALL\"", {L"Installed", L"REMOVE"}, {}, {}},
        {L"&Main = 3", {}, {}, {L"Main"}},
        {L"VersionNT >= 600", {L"VersionNT"}, {}, {}},
        {L"MY.PROP<>\"a b\"", {L"MY.PROP"}, {}, {}},
        {L"$Comp=3 or ?Other=2 Xor !Feat eqv x Imp y", {L"x", L"y"}, {L"Comp", L"Other"}, {L"Feat"}},
        {L"%PATH <> \"\" and not (lower<_Under)", {L"lower", L"_Under"}, {}, {}},
        {L"\"open AND Hidden", {}, {}, {}},
        {L"12abc = Name2 \t", {L"Name2"}, {}, {}},
        {L"", {}, {}, {}},
    };
    for (const Case& c : cases) {
        NameLog log;
        ConditionTokenizer(c.condition, log).Run();
        EXPECT_EQ(log.properties, c.properties) << Narrow(c.condition);
        EXPECT_EQ(log.components, c.components) << Narrow(c.condition);
        EXPECT_EQ(log.features, c.features) << Narrow(c.condition);
    }
}

TEST(ConditionTokenizer, SplitsOperatorsNumbersAndStrings)
{
    NameLog log;
    // The control character ends the name B and gives no token itself. Two-character operators
    // stay whole, and the string loses its quotes.
    ConditionTokenizer tokenizer(L"(A>=1)<>\"x\"<B\x0002#", log);
    tokenizer.Run();
    struct Expected {
        ConditionTokenKind kind;
        const wchar_t* text;
    } expected[] = {
        {ConditionTokenKind::Symbol, L"("}, {ConditionTokenKind::Name, L"A"},   {ConditionTokenKind::Symbol, L">="},
        {ConditionTokenKind::Number, L"1"}, {ConditionTokenKind::Symbol, L")"}, {ConditionTokenKind::Symbol, L"<>"},
        {ConditionTokenKind::String, L"x"}, {ConditionTokenKind::Symbol, L"<"}, {ConditionTokenKind::Name, L"B"},
        {ConditionTokenKind::Symbol, L"#"},
    };
    const auto& tokens = tokenizer.Tokens();
    // Must stop the test on a mismatch, since the loop indexes expected by the token count.
    ASSERT_EQ(tokens.size(), std::size(expected));
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        EXPECT_EQ(tokens[i].kind, expected[i].kind) << i;
        EXPECT_EQ(tokens[i].text, expected[i].text) << i;
    }
}

TEST(ConditionTokenizer, RunAnswersWhetherAnyReportWasAnsweredTrue)
{
    NameLog yes(true), no(false);
    EXPECT_TRUE(ConditionTokenizer(L"1 OR &F=3", yes).Run());
    EXPECT_FALSE(ConditionTokenizer(L"A AND $C", no).Run());
    // This watcher would answer true, but a number, a string and a % name cause no report, so the
    // result stays false.
    EXPECT_FALSE(ConditionTokenizer(L"1 AND \"x\" AND %ENV", yes).Run());
}

}  // namespace
