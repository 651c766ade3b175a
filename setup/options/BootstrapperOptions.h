#pragma once
// The bootstrapper's own options, picked out of its command line by a fixed
// table; the text after the last one found goes on to the installation run.

#include <string>
#include <string_view>
#include <vector>

// Ids of the parsed options; several texts may share one.
enum BootstrapperOptionId : int {
    kHelpOption = 1,
    kExtractOption = 2,
    kOriginalPathOption = 3,
    kExtractCompressedOption = 4,
    kDeleteCompressedOption = 5,
    kNoUiOption = 6,
    kBasicUiOption = 7,
    kLanguageOption = 8,
    kListLanguagesOption = 9,
};

enum class OptionValueKind {
    None,
    // In double quotes, or else up to the next blank.
    QuotedOrWord,
    // Up to the next blank.
    Word,
};

struct CommandLineOption {
    std::wstring_view text;
    OptionValueKind valueKind;
    int id;
    // The rows below this one are not looked for once it was found.
    bool stop;
};

// Rows are looked for in this order, so a longer text comes before a text it
// begins with. "/OriginalPath:" stops no scan: the options a temporary copy is
// given after it must still be read there.
inline constexpr CommandLineOption CommandLineOptionTable[] = {
    {L"/?", OptionValueKind::None, kHelpOption, true},
    {L"/help", OptionValueKind::None, kHelpOption, true},
    {L"/extract:", OptionValueKind::QuotedOrWord, kExtractOption, true},
    {L"/OriginalPath:", OptionValueKind::QuotedOrWord, kOriginalPathOption, false},
    {L"/extractlzma", OptionValueKind::None, kExtractCompressedOption, true},
    {L"/deletelzma", OptionValueKind::None, kDeleteCompressedOption, true},
    {L"/extract", OptionValueKind::QuotedOrWord, kExtractOption, true},
    {L"/exenoui", OptionValueKind::None, kNoUiOption, false},
    {L"/exebasicui", OptionValueKind::None, kBasicUiOption, false},
    {L"/exelang", OptionValueKind::Word, kLanguageOption, false},
    {L"/listlangs", OptionValueKind::None, kListLanguagesOption, true},
};

struct ParsedOption {
    int id;
    std::wstring value;
};

struct ParsedCommandLine {
    // In table order, one per row found.
    std::vector<ParsedOption> options;
    // From right after the option that ends furthest to the right, the blank
    // that separates it included; the whole text when no option was found.
    std::wstring passThrough;
};

// An option is found wherever its text occurs, case-sensitively, even inside
// another word or a quoted value.
ParsedCommandLine ParseCommandLine(std::wstring_view commandLine);

// The first parsed option with that id, or null.
const ParsedOption* FindOption(const std::vector<ParsedOption>& options, int id);
