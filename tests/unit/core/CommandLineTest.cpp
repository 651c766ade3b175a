/*
 * Pins down how a command line is split into arguments and how arguments are joined into one, with
 * table-driven cases. Splitting and the two ways of joining share one quoting rule: blanks
 * separate, quotes group, and a doubled quote inside quotes stands for one. The last test feeds
 * the output of both joins back to the splitter to show that they agree.
 */
#include "core/CommandLine.h"

#include <gtest/gtest.h>

namespace {

using Arguments = std::vector<std::wstring>;

} // namespace

TEST(CommandLineTest, SplitCommandLine)
{
    // Only blanks separate, so a tab stays part of a token. A closing quote must be followed by a
    // blank or the end of the line, which is why "ab"c fails, while a quote may open in the middle
    // of a token, as in P="a b".
    const struct {
        std::wstring_view line;
        bool ok;
        Arguments tokens;
    } cases[] = {
        {LR"(/i "C:\a b\x.msi")", true, {L"/i", LR"(C:\a b\x.msi)"}},
        {LR"(P="a b")", true, {L"P=a b"}},
        {LR"(a"b c")", true, {L"ab c"}},
        {LR"("")", true, {L""}},
        {LR"("""")", true, {LR"(")"}},
        {LR"("a""b")", true, {LR"(a"b)"}},
        {LR"("a"" b")", true, {LR"(a" b)"}},
        {LR"(a "b c" "" d)", true, {L"a", L"b c", L"", L"d"}},
        {LR"("a" "b")", true, {L"a", L"b"}},
        {L"  a   b  ", true, {L"a", L"b"}},
        {L"a\tb \t", true, {L"a\tb", L"\t"}},
        {L"", true, {}},
        {L"   ", true, {}},
        {LR"("ab"c)", false, {}},
        {LR"("ab)", false, {}},
        {LR"(a"b)", false, {}},
        {LR"("a"")", false, {}},
        {LR"(""")", false, {}},
        {LR"(x "bad"y z)", false, {L"x"}},
        {LR"(a b")", false, {L"a"}},
    };
    for (const auto& c : cases) {
        // The entry put in beforehand shows that splitting appends to the vector and doesn't clear
        // it.
        Arguments tokens{L"kept"};
        EXPECT_EQ(SplitCommandLine(c.line, tokens), c.ok) << std::wstring(c.line);
        Arguments expected{L"kept"};
        // On failure the tokens finished before the bad one stay: x "bad"y z leaves just x behind
        // "kept".
        expected.insert(expected.end(), c.tokens.begin(), c.tokens.end());
        EXPECT_EQ(tokens, expected) << std::wstring(c.line);
    }
}

TEST(CommandLineTest, JoinArguments)
{
    // An argument is quoted when it is empty or holds a blank or a quote. A tab alone doesn't
    // cause quoting, and backslashes are copied unchanged even before the closing quote.
    const struct {
        Arguments arguments;
        std::wstring_view expected;
    } cases[] = {
        {{}, L""},
        {{L"/i", LR"(C:\a b\x.msi)", L"/qn"}, LR"(/i "C:\a b\x.msi" /qn)"},
        {{L"", L"a", L""}, LR"("" a "")"},
        {{LR"(a"b)", LR"(")"}, LR"("a""b" """")"},
        {{L"a\tb"}, L"a\tb"},
        {{LR"(C:\dir x\)", LR"(C:\dir\)"}, LR"("C:\dir x\" C:\dir\)"},
        {{L"P=a b"}, LR"("P=a b")"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JoinArguments(c.arguments), c.expected);
}

TEST(CommandLineTest, JoinPropertyArgumentsQuotesTheValue)
{
    const struct {
        Arguments arguments;
        std::wstring_view expected;
    } cases[] = {
        {{L"P=a b"}, LR"(P="a b")"},
        {{LR"(P=C:\a b\)"}, LR"(P="C:\a b\\")"},
        {{LR"(P="x y")"}, LR"(P="""x y""")"},
        {{LR"(P=a"b)"}, LR"(P="a""b")"},
        {{L"P=a=b c"}, LR"(P="a=b c")"},
        {{L"P=", LR"(P=x\)", L"P=abc"}, LR"(P= P=x\ P=abc)"},
        {{L"MY P=a b"}, LR"("MY P=a b")"},
        {{L"=a b"}, LR"("=a b")"},
        {{LR"("P"=a)"}, LR"("""P""=a")"},
        {{LR"(C:\a b\)", LR"(C:\dir\)"}, LR"("C:\a b\\" C:\dir\)"},
        {{L"", L"/qn", L""}, LR"("" /qn "")"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JoinPropertyArguments(c.arguments), c.expected);
}

TEST(CommandLineTest, SplitGivesBackWhatJoinQuoted)
{
    // Only the plain join keeps a quoted argument's trailing backslash as it is.
    const struct {
        Arguments arguments;
        bool propertyJoinToo;
    } cases[] = {
        {{}, true},
        {{L""}, true},
        {{L"", L"", L""}, true},
        {{L"a", L"", L"b"}, true},
        {{L"/i", LR"(C:\a b\x.msi)", L"/qn"}, true},
        {{LR"(")", LR"("")", LR"(a"b)", LR"("quoted")", LR"(x""y)"}, true},
        {{LR"("a b")", LR"(a" b)", LR"(a "" b)"}, true},
        {{L"a\tb", L"\t", L" ", L" lead", L"trail "}, true},
        {{L"NAME=value with blank", L"NAME=", L"MY NAME=x", LR"(NAME="already quoted")", LR"(NAME=a"b)"}, true},
        {{L"=", L"=a b", L"A=B=C D", LR"(N=C:\dir\)"}, true},
        {{LR"(C:\dir x\)", LR"(C:\dir\)", LR"(\)", LR"(a"\)"}, false},
        {{LR"(P=C:\a b\)", LR"(MY P=x\)"}, false},
    };
    for (const auto& c : cases) {
        const std::wstring plain = JoinArguments(c.arguments);
        Arguments tokens;
        EXPECT_TRUE(SplitCommandLine(plain, tokens)) << plain;
        EXPECT_EQ(tokens, c.arguments) << plain;
        if (c.propertyJoinToo) {
            const std::wstring property = JoinPropertyArguments(c.arguments);
            // Without this the second split would append to the tokens of the first.
            tokens.clear();
            EXPECT_TRUE(SplitCommandLine(property, tokens)) << property;
            EXPECT_EQ(tokens, c.arguments) << property;
        }
    }
}
