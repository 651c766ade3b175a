/*
 * Feeds whole command lines to ParseCommandLine and compares the recognised options, their values
 * and the text left to pass through. The options come back in the fixed order of the parser's
 * rows, not in that of the line, and the remaining text starts behind the last thing an option
 * took. FindOption then searches such a result by id.
 */
#include "setup/options/BootstrapperOptions.h"
#include "tests/NarrowText.h"

#include <gtest/gtest.h>

namespace {

struct Expected {
    int id;
    std::wstring value;
};

TEST(BootstrapperCommandLine, OptionsValuesAndThePassThroughText)
{
    const struct {
        std::wstring_view line;
        // In the parser's order: "/exelang 1031 /exebasicui /exenoui" is expected as no-UI, basic
        // UI, language.
        std::vector<Expected> options;
        // Keeps its leading blank, as in " /qb". An unclosed quote gives an empty value, and the
        // text from the quote on lands here. Without any option the whole line does, blanks
        // included.
        std::wstring passThrough;
    } cases[] = {
        // Values: quoted with a blank inside, a word, unclosed or missing.
        {LR"(/extract:"C:\My Folder" /qn)", {{kExtractOption, LR"(C:\My Folder)"}}, L" /qn"},
        {LR"(/extract:C:\out /qb)", {{kExtractOption, LR"(C:\out)"}}, L" /qb"},
        {LR"(/extract C:\out)", {{kExtractOption, LR"(C:\out)"}}, L""},
        {LR"(/extract:"C:\unclosed /qb)", {{kExtractOption, L""}}, LR"("C:\unclosed /qb)"},
        {L"/extract:   ", {{kExtractOption, L""}}, L""},
        {L"/exelang 1031 /qb", {{kLanguageOption, L"1031"}}, L" /qb"},
        {L"/exelang   1033", {{kLanguageOption, L"1033"}}, L""},
        {L"/exelang \"1031\" /qb", {{kLanguageOption, L"\"1031\""}}, L" /qb"},
        {L"/qb /exelang", {{kLanguageOption, L""}}, L""},
        // A stopping row hides the rows below it; the others are all looked for.
        {L"/extractlzma", {{kExtractCompressedOption, L""}}, L""},
        {L"/? /listlangs", {{kHelpOption, L""}}, L" /listlangs"},
        {L"/help /exenoui", {{kHelpOption, L""}}, L" /exenoui"},
        {L"/exelang 1031 /exebasicui /exenoui ALLUSERS=1",
         {{kNoUiOption, L""}, {kBasicUiOption, L""}, {kLanguageOption, L"1031"}},
         L" ALLUSERS=1"},
        // What a temporary copy is given: the options after the original path count.
        {LR"(/OriginalPath:"E:\Setup Disk\setup.exe" /exenoui /exelang 1031 /qb)",
         {{kOriginalPathOption, LR"(E:\Setup Disk\setup.exe)"}, {kNoUiOption, L""}, {kLanguageOption, L"1031"}},
         L" /qb"},
        {LR"(/OriginalPath:"E:\setup.exe" /extract:"C:\out")", {{kExtractOption, LR"(C:\out)"}}, L""},
        // An msiexec-style option before the last bootstrapper option is swallowed.
        {L"/qn /exenoui", {{kNoUiOption, L""}}, L""},
        {L"PROP=a/exenoui", {{kNoUiOption, L""}}, L""},
        // Case counts: none of these is an option.
        {L"  /EXENOUI /Extract:C:\\x /originalpath:\"x\" /HELP",
         {},
         L"  /EXENOUI /Extract:C:\\x /originalpath:\"x\" /HELP"},
        {L"/ExeNoUi /exebasicui /qb", {{kBasicUiOption, L""}}, L" /qb"},
        {L"", {}, L""},
        {L"   ", {}, L"   "},
    };
    for (const auto& c : cases) {
        ParsedCommandLine parsed = ParseCommandLine(c.line);
        // Must stop the test on a mismatch, because the loop below indexes the parsed options by
        // the expected count.
        ASSERT_EQ(parsed.options.size(), c.options.size()) << Narrow(c.line);
        for (std::size_t i = 0; i < c.options.size(); ++i) {
            EXPECT_EQ(parsed.options[i].id, c.options[i].id) << Narrow(c.line);
            EXPECT_EQ(parsed.options[i].value, c.options[i].value) << Narrow(c.line);
        }
        EXPECT_EQ(parsed.passThrough, c.passThrough) << Narrow(c.line);
    }
}

TEST(BootstrapperCommandLine, FindOptionGivesTheFirstOfItsId)
{
    // The language is listed twice with different values, so the result shows which one is taken.
    const std::vector<ParsedOption> options{{kLanguageOption, L"1031"}, {kNoUiOption, L""}, {kLanguageOption, L"1033"}};
    ASSERT_NE(FindOption(options, kLanguageOption), nullptr);
    EXPECT_EQ(FindOption(options, kLanguageOption)->value, L"1031");
    // The result points into the caller's vector and is no copy, so it is valid only while that
    // vector lives unchanged.
    EXPECT_EQ(FindOption(options, kNoUiOption), &options[1]);
    EXPECT_EQ(FindOption(options, kHelpOption), nullptr);
    EXPECT_EQ(FindOption({}, kHelpOption), nullptr);
}

}  // namespace
