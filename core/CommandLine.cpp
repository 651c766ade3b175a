#include "core/CommandLine.h"

#include "core/Text.h"

namespace {

constexpr std::size_t npos = std::wstring_view::npos;

bool NeedsQuotes(std::wstring_view text) noexcept
{
    return text.find_first_of(L" \"") != npos;
}

// Encloses the text in quotes with its quotes doubled. For msiexec.exe a
// backslash before the closing quote would escape it, so that form doubles it.
std::wstring Quote(std::wstring_view text, bool doubleTrailingBackslash)
{
    std::wstring quoted = L"\"" + ReplaceAll(text, L"\"", L"\"\"");
    if (doubleTrailingBackslash && text.ends_with(L'\\'))
        quoted += L'\\';
    return quoted + L'"';
}

std::wstring QuoteArgument(std::wstring_view argument, bool doubleTrailingBackslash)
{
    if (argument.empty())
        return L"\"\"";
    if (NeedsQuotes(argument))
        return Quote(argument, doubleTrailingBackslash);
    return std::wstring(argument);
}

std::wstring QuotePlainArgument(std::wstring_view argument)
{
    return QuoteArgument(argument, false);
}

// NAME="value" when only the value needs quotes: the form in which msiexec.exe
// takes a property.
std::wstring QuotePropertyArgument(std::wstring_view argument)
{
    std::size_t equals = argument.find(L'=');
    if (equals != npos) {
        std::wstring_view name = argument.substr(0, equals);
        std::wstring_view value = argument.substr(equals + 1);
        if (!name.empty() && !NeedsQuotes(name) && NeedsQuotes(value))
            return std::wstring(argument.substr(0, equals + 1)) + Quote(value, true);
    }
    return QuoteArgument(argument, true);
}

std::wstring JoinQuoted(std::span<const std::wstring> arguments, std::wstring (*quote)(std::wstring_view))
{
    std::vector<std::wstring> quoted;
    quoted.reserve(arguments.size());
    for (const std::wstring& argument : arguments)
        quoted.push_back(quote(argument));
    return JoinStrings(L" ", quoted);
}

} // namespace

bool SplitCommandLine(std::wstring_view commandLine, std::vector<std::wstring>& tokens)
{
    std::wstring_view rest = commandLine;
    for (;;) {
        std::size_t start = rest.find_first_not_of(L' ');
        if (start == npos)
            return true;
        rest.remove_prefix(start);

        std::size_t blank = rest.find(L' ');
        std::size_t open = rest.find(L'"');
        if (open == npos || blank < open) {
            tokens.emplace_back(rest.substr(0, blank));
            if (blank == npos)
                return true;
            rest.remove_prefix(blank);
            continue;
        }

        // Only a quote at the end or before a blank closes; a doubled quote
        // stands for one quote inside the part.
        std::size_t close = open + 1;
        for (;;) {
            close = rest.find(L'"', close);
            if (close == npos)
                return false;
            if (close + 1 == rest.size() || rest[close + 1] == L' ')
                break;
            if (rest[close + 1] != L'"')
                return false;
            close += 2;
        }
        tokens.push_back(std::wstring(rest.substr(0, open)) +
                         ReplaceAll(rest.substr(open + 1, close - open - 1), L"\"\"", L"\""));
        rest.remove_prefix(close + 1);
    }
}

std::wstring JoinArguments(std::span<const std::wstring> arguments)
{
    return JoinQuoted(arguments, QuotePlainArgument);
}

std::wstring JoinPropertyArguments(std::span<const std::wstring> arguments)
{
    return JoinQuoted(arguments, QuotePropertyArgument);
}
