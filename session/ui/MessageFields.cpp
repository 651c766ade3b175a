/*
 * Reads label-value pairs into three numbered fields in one pass over the text. The parser
 * alternates between two states: reading a label up to its colon and value, and skipping
 * separators until a letter or digit starts the next label. LabelField turns each label into a
 * field number.
 */
#include "session/ui/MessageFields.h"

#include "core/Text.h"

#include <algorithm>
#include <cwctype>

namespace {

bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

// 0 for an unknown word label.
int LabelField(const std::wstring& label, int lastNumeric)
{
    if (IsNumber(label))
        return StringToInt(label);
    if (CompareNoCase(label, L"Message type") == 0)
        return 1;
    if (CompareNoCase(label, L"Argument") == 0)
        return 2;
    // The last numeric label's field is used again: in "2: 5 Foo: 7" the 7 replaces the 5 in field
    // 2.
    return lastNumeric;
}

}  // namespace

bool ParseMessageFields(const std::wstring& source, MessageFields& fields)
{
    const std::wstring text = source + L' ';
    std::size_t at = 0;
    // Stays 0 until a numeric label is seen, so a leading unknown word fails the range check
    // below.
    int lastNumeric = 0;
    bool any = false;
    bool inLabel = true;
    while (at < text.size()) {
        if (!inLabel) {
            const wchar_t c = text[at];
            if (std::iswalpha(c) || IsDigit(c))
                inLabel = true;
            else
                ++at;
            continue;
        }
        const std::size_t colon = text.find(L':', at);
        if (colon == std::wstring::npos)
            break;
        const std::wstring label = text.substr(at, colon - at);
        if (IsNumber(label))
            lastNumeric = StringToInt(label);
        const int field = LabelField(label, lastNumeric);
        at = colon + 1;
        while (at < text.size() && text[at] == L' ')
            ++at;
        // Clamped: the text may come over the pipe with any run of digits.
        long long value = 0;
        for (; at < text.size() && IsDigit(text[at]); ++at)
            value = std::min(value * 10 + (text[at] - L'0'), 0x7FFFFFFFLL);
        // Pairs before the refused one have already been stored in fields.
        if (field < 1 || field > 3 || (field == 1 && value == 1))
            return false;
        fields[field - 1] = static_cast<int>(value);
        any = true;
        inLabel = false;
    }
    return any;
}
