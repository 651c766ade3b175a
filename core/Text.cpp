/*
 * Converts, compares, trims, splits and joins UTF-16 text. Case changes and comparisons go through
 * two ASCII-only helpers and so do not depend on the locale, while the character class tests ask
 * Windows through one shared template. Inputs are views that are read once and results are new
 * strings, except where a function changes or appends to its argument.
 */
#include "core/Text.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <compare>
#include <cwctype>

namespace {

constexpr std::wstring_view blankCharacters = L" \t\r\n";

// Letters outside A to Z pass unchanged, so an accented capital never equals its small form in
// CompareNoCase.
wchar_t AsciiLower(wchar_t c) noexcept
{
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

wchar_t AsciiUpper(wchar_t c) noexcept
{
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

// True when every character's CT_CTYPE1 flags pass the test; false as well
// when the system cannot classify the text.
template <class Test>
bool AllCharacterTypes(std::wstring_view text, Test test)
{
    // An empty text passes without a system call, so IsAllUpperCase and IsNumber are both true for
    // it.
    if (text.empty())
        return true;
    std::vector<WORD> types(text.size());
    if (!::GetStringTypeW(CT_CTYPE1, text.data(), static_cast<int>(text.size()), types.data()))
        return false;
    return std::all_of(types.begin(), types.end(), test);
}

} // namespace

std::wstring IntToString(int value)
{
    return std::to_wstring(value);
}

// Skips leading white space, takes one optional sign and stops at the first character that is not
// a digit: "  -12abc" gives -12, and a text without digits gives 0.
int StringToInt(std::wstring_view text)
{
    auto it = std::find_if_not(text.begin(), text.end(), [](wchar_t c) { return std::iswspace(c) != 0; });
    bool negative = false;
    if (it != text.end() && (*it == L'-' || *it == L'+'))
        negative = *it++ == L'-';
    // Capped one past INT_MAX, which is enough to clamp either sign.
    constexpr long long limit = static_cast<long long>(INT_MAX) + 1;
    long long magnitude = 0;
    // Capping at every step keeps the product far inside long long however many digits follow.
    for (; it != text.end() && *it >= L'0' && *it <= L'9'; ++it)
        magnitude = std::min(magnitude * 10 + (*it - L'0'), limit);
    // The negative side may use the full cap: "-2147483648" gives INT_MIN, while "2147483648" is
    // lowered to INT_MAX below.
    if (negative)
        return static_cast<int>(-magnitude);
    return static_cast<int>(std::min(magnitude, limit - 1));
}

int StringToLong(std::wstring_view text)
{
    return StringToInt(text);
}

std::wstring ToWide(std::string_view text)
{
    std::wstring wide(text.size(), L'\0');
    // The step through unsigned char prevents sign extension: byte 0xE9 becomes 0x00E9, not
    // 0xFFE9.
    std::transform(text.begin(), text.end(), wide.begin(),
                   [](char c) { return static_cast<wchar_t>(static_cast<unsigned char>(c)); });
    return wide;
}

std::string ToNarrow(std::wstring_view text)
{
    std::string narrow(text.size(), '\0');
    // Only the low byte survives, so 0x20AC becomes 0xAC; units up to 0xFF come back unchanged
    // through ToWide.
    std::transform(text.begin(), text.end(), narrow.begin(), [](wchar_t c) { return static_cast<char>(c & 0xFF); });
    return narrow;
}

std::wstring ToLower(std::wstring_view text)
{
    std::wstring lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), AsciiLower);
    return lower;
}

std::wstring ToUpper(std::wstring_view text)
{
    std::wstring upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(), AsciiUpper);
    return upper;
}

bool IsAllUpperCase(std::wstring_view text)
{
    // Characters that are not letters do not count against the text: "AB1" passes, "Ab" does not.
    return AllCharacterTypes(text, [](WORD type) { return !(type & C1_ALPHA) || (type & C1_UPPER); });
}

bool IsNumber(std::wstring_view text)
{
    // Signs, points and spaces are not digits, so "-5" fails.
    return AllCharacterTypes(text, [](WORD type) { return (type & C1_DIGIT) != 0; });
}

bool StartsWith(std::wstring_view text, std::wstring_view prefix)
{
    // An empty prefix is refused here, although starts_with alone would accept it.
    return !prefix.empty() && text.starts_with(prefix);
}

// Orders by code unit after folding, and a text that is the beginning of the other comes first:
// "abc" against "ABD" gives -1, "ab" against "AB" gives 0.
int CompareNoCase(std::wstring_view a, std::wstring_view b)
{
    auto order = std::lexicographical_compare_three_way(
        a.begin(), a.end(), b.begin(), b.end(),
        [](wchar_t x, wchar_t y) { return AsciiLower(x) <=> AsciiLower(y); });
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

void TrimTrailingSpaces(std::wstring& text)
{
    // npos + 1 wraps to 0: a text of spaces only becomes empty.
    text.erase(text.find_last_not_of(L' ') + 1);
}

std::wstring TrimRight(std::wstring_view text)
{
    // For a text of blanks only, npos + 1 wraps to 0 and the result is empty; Trim relies on the
    // same wrap.
    return std::wstring(text.substr(0, text.find_last_not_of(blankCharacters) + 1));
}

std::wstring TrimLeft(std::wstring_view text)
{
    std::size_t first = text.find_first_not_of(blankCharacters);
    return first == std::wstring_view::npos ? std::wstring() : std::wstring(text.substr(first));
}

std::wstring Trim(std::wstring_view text)
{
    return TrimLeft(text.substr(0, text.find_last_not_of(blankCharacters) + 1));
}

// Works in one pass and never searches inserted text again, so a replacement that contains the
// search text cannot loop: "aaa" with "aa" replaced by "b" gives "ba".
std::wstring ReplaceAll(std::wstring_view text, std::wstring_view search, std::wstring_view replacement)
{
    if (search.empty())
        return std::wstring(text);
    std::wstring result;
    std::size_t start = 0;
    for (std::size_t found; (found = text.find(search, start)) != std::wstring_view::npos; start = found + search.size()) {
        result.append(text.substr(start, found - start));
        result.append(replacement);
    }
    result.append(text.substr(start));
    return result;
}

// Keeps empty pieces and returns at least one: "a;;b" gives "a", "" and "b", and an empty text
// gives one empty piece.
std::vector<std::wstring> SplitString(std::wstring_view text, std::wstring_view separator)
{
    std::vector<std::wstring> pieces;
    std::size_t start = 0;
    // An empty separator would match everywhere without moving on.
    if (!separator.empty()) {
        for (std::size_t found; (found = text.find(separator, start)) != std::wstring_view::npos;
             start = found + separator.size())
            pieces.emplace_back(text.substr(start, found - start));
    }
    pieces.emplace_back(text.substr(start));
    return pieces;
}

// Unlike SplitString, returns nothing for an empty text and drops one empty piece at the end:
// "a;b;" gives two pieces, but "a;;" still gives "a" and "".
std::vector<std::wstring> SplitToArray(std::wstring_view text, std::wstring_view separator)
{
    if (text.empty())
        return {};
    std::vector<std::wstring> pieces = SplitString(text, separator);
    // A non-empty text gives an empty last piece only after a final separator.
    if (pieces.back().empty())
        pieces.pop_back();
    return pieces;
}

// Reads strings that each end in a null character, up to an empty string or the given length, and
// appends them without clearing items first.
void SplitMultiString(const wchar_t* buffer, std::size_t length, std::vector<std::wstring>& items)
{
    std::wstring_view rest(buffer, length);
    while (!rest.empty()) {
        std::size_t end = std::min(rest.find(L'\0'), rest.size());
        if (end == 0)
            return;
        items.emplace_back(rest.substr(0, end));
        // The clamp matters when the last string has no terminator: end + 1 would then lie past
        // the view, which remove_prefix does not allow.
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
}

std::wstring JoinStrings(std::wstring_view separator, const std::vector<std::wstring>& items)
{
    std::wstring joined;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i != 0)
            joined.append(separator);
        joined.append(items[i]);
    }
    return joined;
}
