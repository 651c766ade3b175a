/*
 * Splits a control's column into the parts it displays. The session formats the column first, so a
 * prefix that comes out of a property value is recognised too. Both parsers clear the fields they
 * fill before they can fail, so a false result leaves no old values there.
 */
#include "dialogs/controls/ControlText.h"

#include "core/Text.h"
#include "dialogs/controls/DialogControl.h"
#include "dialogs/records/Identifier.h"
#include "session/msi/MsiSession.h"

#include <algorithm>

namespace {

// A leading "{\Name}" or "{&Name}" names the style; with an invalid name the
// prefix stays in the text.
void TakeStylePrefix(std::wstring& text, std::wstring& styleName)
{
    // The backslash or ampersand must directly follow the brace; "{80}" fails here and is left for
    // TakeNumberPrefixes.
    if (!StartsWith(text, L"{") || text.find_first_of(L"\\&") != 1)
        return;
    const std::size_t close = text.find(L'}', 2);
    if (close == std::wstring::npos)
        return;
    // For "{\Title}Hello" the closing brace is at 7, the candidate is "Title" and "Hello" remains.
    const std::wstring candidate = text.substr(2, close - 2);
    if (!IsValidIdentifier(candidate))
        return;
    styleName = candidate;
    text.erase(0, close + 1);
}

void TakeNumberPrefixes(std::wstring& text, std::vector<int>& numbers)
{
    // Takes prefixes until the text no longer starts with a brace: "{80}{5}Name" gives 80 and 5
    // and leaves "Name".
    while (StartsWith(text, L"{")) {
        const std::size_t close = text.find(L'}', 1);
        if (close == std::wstring::npos)
            return;
        const std::wstring_view digits = std::wstring_view(text).substr(1, close - 1);
        if (!std::all_of(digits.begin(), digits.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; })) {
            // Numbers taken before the bad prefix are kept.
            text.clear();
            return;
        }
        numbers.push_back(StringToInt(digits));
        text.erase(0, close + 1);
    }
}

}  // namespace

bool ParseControlText(ControlText& text)
{
    text.text.clear();
    text.styleName.clear();
    text.imageName.clear();
    text.numbers.clear();
    const std::wstring column = text.owner.GetTextColumn();
    if (column.empty())
        return false;
    std::wstring formatted = text.session.FormatString(column);
    if (formatted.empty())
        return false;
    if (text.owner.TextIsImageName()) {
        // An invalid image name still returns true, with imageName empty.
        if (IsValidIdentifier(formatted))
            text.imageName = formatted;
        return true;
    }
    if (text.owner.AllowsStylePrefix() && StartsWith(formatted, L"{")) {
        // The style goes first, because the number pass would empty a text that still starts with
        // "{\".
        TakeStylePrefix(formatted, text.styleName);
        TakeNumberPrefixes(formatted, text.numbers);
    }
    text.text = formatted;
    return true;
}

bool ParseNoteText(ControlText& text)
{
    text.note.clear();
    text.styleName.clear();
    const std::wstring column = text.owner.GetDataColumn();
    if (column.empty())
        return false;
    std::wstring formatted = text.session.FormatString(column);
    if (formatted.empty())
        return false;
    if (text.owner.AllowsStylePrefix())
        TakeStylePrefix(formatted, text.styleName);
    text.note = formatted;
    return true;
}
