/*
 * Splits a condition into tokens in one pass from left to right, where the first character of each
 * token decides its kind. Names pass through EndName, which sorts out operator words, strips
 * prefixes and asks the watcher about the rest. The watcher is called during the scan, before the
 * name's own token is stored, and its answers are gathered into the result of Run.
 */
#include "session/msi/ConditionTokenizer.h"

#include <cwctype>
#include <string_view>
#include <utility>

namespace {

// Ends the text, so that a name or number running to the end is closed by it.
constexpr wchar_t kEndMark = L'\x0001';

bool StartsName(wchar_t c)
{
    return std::iswalpha(c) || c == L'_' || c == L'$' || c == L'&' || c == L'?' || c == L'!' || c == L'%';
}

bool ContinuesName(wchar_t c)
{
    // Prefix characters are not included, so one inside a name starts a new name: `A$B` gives
    // property A and component B.
    return std::iswalnum(c) || c == L'_' || c == L'.';
}

bool IsOperatorWord(const std::wstring& name)
{
    static constexpr std::wstring_view kWords[] = {L"not", L"and", L"or", L"xor", L"eqv", L"imp"};
    for (std::wstring_view word : kWords) {
        // Whole words only: "order" is not taken for "or". The equal length also keeps the index
        // below within the name.
        if (name.size() != word.size())
            continue;
        bool same = true;
        for (std::size_t i = 0; i < word.size() && same; ++i)
            same = static_cast<wchar_t>(std::towlower(name[i])) == word[i];
        if (same)
            return true;
    }
    return false;
}

bool PairsWithAngle(wchar_t next)
{
    return next == L'=' || next == L'>' || next == L'<';
}

}  // namespace

ConditionTokenizer::ConditionTokenizer(std::wstring condition, ConditionWatcher& watcher)
    : condition_(std::move(condition)), watcher_(watcher)
{
}

bool ConditionTokenizer::Run()
{
    // Starting afresh lets Run be repeated without doubling the tokens.
    tokens_.clear();
    answered_ = false;
    // The mark is neither printable nor a space, so it falls through to the last branch and leaves
    // no token.
    const std::wstring text = condition_ + kEndMark;
    std::size_t i = 0;
    while (i < text.size()) {
        const wchar_t c = text[i];
        if (c == L'(' || c == L')' || c == L'=') {
            tokens_.push_back({ConditionTokenKind::Symbol, ConditionNameKind::None, std::wstring(1, c)});
            ++i;
        } else if (c == L'<' || c == L'>') {
            // `<=` becomes one symbol of length 2, while `<5` gives `<` and then the number.
            const std::size_t length = i + 1 < text.size() && PairsWithAngle(text[i + 1]) ? 2 : 1;
            tokens_.push_back({ConditionTokenKind::Symbol, ConditionNameKind::None, text.substr(i, length)});
            i += length;
        } else if (StartsName(c)) {
            std::size_t end = i + 1;
            while (end < text.size() && ContinuesName(text[end]))
                ++end;
            EndName(text.substr(i, end - i));
            i = end;
        } else if (std::iswdigit(c)) {
            // Letters are taken in too, so `12ab` is a single number token.
            std::size_t end = i + 1;
            while (end < text.size() && std::iswalnum(text[end]))
                ++end;
            tokens_.push_back({ConditionTokenKind::Number, ConditionNameKind::None, text.substr(i, end - i)});
            i = end;
        } else if (c == L'"') {
            // No escapes: the next quote ends the string; an open one runs to the end.
            const std::size_t close = text.find(L'"', i + 1);
            // For an open string the end is the mark's position, which keeps the mark out of the
            // token: `"ab` gives ab.
            const std::size_t end = close == std::wstring::npos ? text.size() - 1 : close;
            tokens_.push_back({ConditionTokenKind::String, ConditionNameKind::None, text.substr(i + 1, end - i - 1)});
            i = close == std::wstring::npos ? text.size() : close + 1;
        } else if (std::iswspace(c)) {
            std::size_t end = i + 1;
            while (end < text.size() && std::iswspace(text[end]))
                ++end;
            tokens_.push_back({ConditionTokenKind::Blank, ConditionNameKind::None, text.substr(i, end - i)});
            i = end;
        } else {
            // Other printable characters stand alone, so `~=` gives two symbols, `~` and `=`.
            // Unprintable ones are dropped.
            if (std::iswprint(c))
                tokens_.push_back({ConditionTokenKind::Symbol, ConditionNameKind::None, std::wstring(1, c)});
            ++i;
        }
    }
    return answered_;
}

void ConditionTokenizer::EndName(std::wstring name)
{
    if (IsOperatorWord(name)) {
        tokens_.push_back({ConditionTokenKind::Operator, ConditionNameKind::None, std::move(name)});
        return;
    }
    ConditionNameKind kind = ConditionNameKind::Property;
    switch (name.front()) {
    case L'%':
        kind = ConditionNameKind::Environment;
        break;
    case L'$':
    case L'?':
        // The token keeps the kind but not which of its two prefix characters was written.
        kind = ConditionNameKind::Component;
        break;
    case L'&':
    case L'!':
        kind = ConditionNameKind::Feature;
        break;
    default:
        break;
    }
    // A property has no prefix, so erasing here would cost it its first letter.
    if (kind != ConditionNameKind::Property)
        name.erase(0, 1);
    switch (kind) {
    case ConditionNameKind::Component:
        // The watcher stands before `||` so that it is called for every such name; the other way
        // round, the first true answer would silence all later reports.
        answered_ = watcher_.OnComponent(name) || answered_;
        break;
    case ConditionNameKind::Feature:
        answered_ = watcher_.OnFeature(name) || answered_;
        break;
    case ConditionNameKind::Property:
        answered_ = watcher_.OnProperty(name) || answered_;
        break;
    // Environment names are not reported: `%PATH` only leaves a token with the text PATH.
    default:
        break;
    }
    // The name is moved away last, since the watcher calls above still read it.
    tokens_.push_back({ConditionTokenKind::Name, kind, std::move(name)});
}
