#include "setup/options/IniDocument.h"

#include "setup/system/NumberText.h"

#include <algorithm>
#include <cwctype>

namespace {

constexpr wchar_t kByteOrderMark = 0xFEFF;

// Counts control characters such as tabs as blanks, besides the space.
bool IsBlank(wchar_t c)
{
    return c <= L' ';
}

std::wstring_view TrimWhiteSpace(std::wstring_view text)
{
    auto space = [](wchar_t c) { return std::iswspace(c) != 0; };
    auto first = std::find_if_not(text.begin(), text.end(), space);
    // The backward search stops at the first non-space character, so a text of spaces gives an
    // empty view.
    auto last = std::find_if_not(text.rbegin(), std::make_reverse_iterator(first), space).base();
    return text.substr(static_cast<std::size_t>(first - text.begin()), static_cast<std::size_t>(last - first));
}

void ReadLine(IniDocument& document, std::wstring_view line)
{
    auto first = std::find_if_not(line.begin(), line.end(), IsBlank);
    if (first == line.end())
        return;
    line.remove_prefix(static_cast<std::size_t>(first - line.begin()));
    auto last = std::find_if_not(line.rbegin(), line.rend(), IsBlank);
    // Blanks after the closing bracket are allowed. The header test precedes the entry test, so
    // "[a=b]" is a section.
    if (line.front() == L'[' && *last == L']') {
        // Taking the last bracket makes "[a]b]" the section "a]b".
        std::size_t close = line.rfind(L']');
        document.sections.push_back({std::wstring(line.substr(1, close - 1)), {}});
        return;
    }
    std::size_t equals = line.find(L'=');
    // An entry before the first header has no section to go into, and back() needs one.
    if (equals == std::wstring_view::npos || document.sections.empty())
        return;
    // "A = b=c" becomes the key "A" with the value "b=c"; an empty key or value is kept.
    document.sections.back().entries.push_back(
        {std::wstring(TrimWhiteSpace(line.substr(0, equals))), std::wstring(TrimWhiteSpace(line.substr(equals + 1)))});
}

}  // namespace

void ParseIniText(IniDocument& document, std::wstring_view text)
{
    document.sections.clear();
    if (!text.empty() && text.front() == kByteOrderMark)
        text.remove_prefix(1);
    // Files written on other systems end their lines in LF or CR alone.
    while (!text.empty()) {
        std::size_t end = std::min(text.find_first_of(L"\r\n"), text.size());
        ReadLine(document, text.substr(0, end));
        const std::size_t separator = text.substr(end, 2) == L"\r\n" ? 2 : 1;
        text.remove_prefix(std::min(end + separator, text.size()));
    }
}

bool ParseIniBytes(IniDocument& document, std::string_view bytes)
{
    document.sections.clear();
    // Also ensures that front() below has a character to read.
    if (bytes.size() % 2 != 0 || bytes.size() < 2)
        return false;
    std::wstring text(bytes.size() / 2, L'\0');
    // Low byte first: 0x41 0x00 gives "A". The unsigned casts keep bytes from 0x80 up from being
    // sign-extended into the other half.
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<wchar_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                       static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    if (text.front() != kByteOrderMark)
        return false;
    ParseIniText(document, text);
    return true;
}

const IniSection* FindIniSection(const IniDocument& document, std::wstring_view name)
{
    auto found = std::find_if(document.sections.begin(), document.sections.end(),
                              [name](const IniSection& section) { return section.name == name; });
    return found == document.sections.end() ? nullptr : &*found;
}

const IniEntry* FindIniEntry(const IniSection& section, std::wstring_view key)
{
    auto found = std::find_if(section.entries.begin(), section.entries.end(),
                              [key](const IniEntry& entry) { return entry.key == key; });
    return found == section.entries.end() ? nullptr : &*found;
}

bool ReadIniValue(const IniSection& section, std::wstring_view key, std::wstring& value)
{
    const IniEntry* entry = FindIniEntry(section, key);
    if (entry)
        value = entry->value;
    return entry != nullptr;
}

// The result reports that the key is present, not that its text was a number.
bool ReadIniDecimal(const IniSection& section, std::wstring_view key, int& value)
{
    const IniEntry* entry = FindIniEntry(section, key);
    if (entry)
        value = ParseDecimal(entry->value);
    return entry != nullptr;
}
