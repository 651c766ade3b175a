/*
 * Tests names against explicit ASCII ranges, so the result does not depend on the locale.
 */
#include "dialogs/records/Identifier.h"

namespace {

bool IsAsciiLetter(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

}  // namespace

bool IsValidIdentifier(std::wstring_view text)
{
    // The empty test must come first, since text[0] needs a character.
    if (text.empty() || !(IsAsciiLetter(text[0]) || text[0] == L'_'))
        return false;
    for (wchar_t c : text.substr(1))
        if (!(IsAsciiLetter(c) || (c >= L'0' && c <= L'9') || c == L'_' || c == L'.'))
            return false;
    return true;
}
