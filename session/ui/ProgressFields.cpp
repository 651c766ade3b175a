/*
 * Reads numbered progress values in two steps: Tokenize reduces the text to numbers and colons,
 * then ParseProgressFields takes the number on each side of every colon as field and value. "1: 2
 * 2: 100 " sets field 1 to 2 and field 2 to 100.
 */
#include "session/ui/ProgressFields.h"

#include <algorithm>
#include <vector>

namespace {

struct Token {
    bool colon;
    int number;
};

// A run of digits counts only when something follows it; colons are kept;
// everything else is skipped.
std::vector<Token> Tokenize(const std::wstring& text)
{
    std::vector<Token> tokens;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] >= L'0' && text[at] <= L'9') {
            long long number = 0;
            std::size_t end = at;
            // Clamping at each digit keeps a long run from overflowing and the result within an
            // int.
            for (; end < text.size() && text[end] >= L'0' && text[end] <= L'9'; ++end)
                number = std::min(number * 10 + (text[end] - L'0'), 0x7FFFFFFFLL);
            if (end < text.size())
                tokens.push_back({false, static_cast<int>(number)});
            at = end;
            continue;
        }
        if (text[at] == L':')
            tokens.push_back({true, 0});
        ++at;
    }
    return tokens;
}

}  // namespace

bool ParseProgressFields(const std::wstring& text, ProgressFields& fields)
{
    const std::vector<Token> tokens = Tokenize(text);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (!tokens[i].colon)
            continue;
        // The end checks come first, so the neighbouring tokens are read only when they exist. A
        // text without colons never gets here and succeeds with fields unchanged.
        if (i == 0 || i + 1 == tokens.size() || tokens[i - 1].colon || tokens[i + 1].colon)
            return false;
        const int field = tokens[i - 1].number;
        if (field < 1 || field > 4)
            return false;
        fields[field - 1] = tokens[i + 1].number;
    }
    return true;
}
