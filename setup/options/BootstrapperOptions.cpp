/*
 * Scans the raw command line once per table row instead of splitting it into words, and collects
 * the options found with their values. The furthest end of an option or value decides where the
 * pass-through text starts.
 */
#include "setup/options/BootstrapperOptions.h"

#include <algorithm>

namespace {

constexpr std::size_t npos = std::wstring_view::npos;

struct FoundValue {
    std::wstring value;
    // The index of the option's last character, closing quote included.
    std::ptrdiff_t end;
};

// The value after an option that ends before index `from`.
FoundValue ReadValue(std::wstring_view line, std::size_t from, OptionValueKind kind)
{
    // The min turns "not found" into the end of the line, so a missing value comes out empty.
    std::size_t start = std::min(line.find_first_not_of(L' ', from), line.size());
    // Without a value, the option ends just before the next non-blank character, so the blanks
    // skipped are consumed too.
    auto before = static_cast<std::ptrdiff_t>(start) - 1;
    if (start == line.size())
        return {{}, before};
    if (kind == OptionValueKind::QuotedOrWord && line[start] == L'"') {
        std::size_t closing = line.find(L'"', start + 1);
        // An unclosed quote gives an empty value, and the text from the quote on is passed
        // through.
        if (closing == npos)
            return {{}, before};
        return {std::wstring(line.substr(start + 1, closing - start - 1)), static_cast<std::ptrdiff_t>(closing)};
    }
    // The blank after the value stays with the pass-through text.
    std::size_t blank = std::min(line.find(L' ', start), line.size());
    return {std::wstring(line.substr(start, blank - start)), static_cast<std::ptrdiff_t>(blank) - 1};
}

}  // namespace

ParsedCommandLine ParseCommandLine(std::wstring_view commandLine)
{
    ParsedCommandLine parsed;
    std::size_t start = std::min(commandLine.find_first_not_of(L' '), commandLine.size());
    // With no option found, -1 makes the rest start at index 0.
    std::ptrdiff_t last = -1;
    for (const CommandLineOption& row : CommandLineOptionTable) {
        std::size_t found = commandLine.find(row.text, start);
        if (found == npos)
            continue;
        std::size_t after = found + row.text.size();
        FoundValue value{{}, static_cast<std::ptrdiff_t>(after) - 1};
        if (row.valueKind != OptionValueKind::None)
            value = ReadValue(commandLine, after, row.valueKind);
        // Rows come in table order, not line order, so an earlier end must not replace a later
        // one.
        last = std::max(last, value.end);
        parsed.options.push_back({row.id, std::move(value.value)});
        if (row.stop)
            break;
    }
    // For "/exenoui /exelang 1033 X=1" the value ends at index 21, so " X=1" is passed through
    // from index 22.
    auto rest = static_cast<std::size_t>(last + 1);
    if (rest < commandLine.size())
        parsed.passThrough = commandLine.substr(rest);
    return parsed;
}

const ParsedOption* FindOption(const std::vector<ParsedOption>& options, int id)
{
    auto found = std::find_if(options.begin(), options.end(), [id](const ParsedOption& option) { return option.id == id; });
    return found == options.end() ? nullptr : &*found;
}
