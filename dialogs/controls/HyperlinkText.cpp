/*
 * Cuts the first anchor out of a text by searching for three fixed strings, each search starting
 * where the last match ended.
 */
#include "dialogs/controls/HyperlinkText.h"

HyperlinkParts ParseHyperlinkText(const std::wstring& text)
{
    static const std::wstring opening = L"<a href=\"";
    static const std::wstring urlEnd = L"\">";
    static const std::wstring closing = L"</a>";
    HyperlinkParts parts;
    const std::size_t open = text.find(opening);
    if (open == std::wstring::npos)
        return parts;
    // The opening is 9 characters long, so one found at position 4 puts the start of the URL at
    // 13.
    const std::size_t urlStart = open + opening.size();
    const std::size_t urlStop = text.find(urlEnd, urlStart);
    if (urlStop == std::wstring::npos)
        return parts;
    parts.url = text.substr(urlStart, urlStop - urlStart);
    const std::size_t labelStart = urlStop + urlEnd.size();
    const std::size_t labelStop = text.find(closing, labelStart);
    if (labelStop != std::wstring::npos)
        parts.label = text.substr(labelStart, labelStop - labelStart);
    return parts;
}
