/*
 * Splits the text at its first three blanks: "Action 12:34:56: InstallFiles. Copying files" gives
 * InstallFiles and "Copying files". When it returns false, both results are empty.
 */
#include "session/ui/ActionStartText.h"

#include "core/Text.h"

#include <algorithm>

bool ParseActionStartText(const std::wstring& text, std::wstring& name, std::wstring& description)
{
    name.clear();
    description.clear();
    // Guarantees that the three searches below succeed.
    if (std::count(text.begin(), text.end(), L' ') < 3)
        return false;
    const std::size_t afterWord = text.find(L' ') + 1;
    const std::size_t afterTime = text.find(L' ', afterWord) + 1;
    const std::size_t afterName = text.find(L' ', afterTime);
    name = text.substr(afterTime, afterName - afterTime);
    // Two blanks in a row after the time leave no name to shorten.
    if (!name.empty())
        name.pop_back();
    description = Trim(std::wstring_view(text).substr(afterName + 1));
    return true;
}
