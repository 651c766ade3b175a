#pragma once
// The package's INI of setup options: UTF-16 text in sections of KEY=value
// entries, read by rules of its own (no comments, no escapes, duplicates
// kept, the first one found wins).

#include <string>
#include <string_view>
#include <vector>

struct IniEntry {
    std::wstring key;
    std::wstring value;
};

struct IniSection {
    std::wstring name;
    std::vector<IniEntry> entries;
};

struct IniDocument {
    // In file order.
    std::vector<IniSection> sections;
};

// Clears the document and reads the text: lines end with CR LF, LF or CR; a
// header's name is everything between its first "[" and its last "]"; an
// entry splits at its first "=" with blanks trimmed on both sides; lines
// before the first header and lines that are neither are ignored. A leading
// byte-order mark is dropped.
void ParseIniText(IniDocument& document, std::wstring_view text);
// The same for the file's bytes, which must be whole UTF-16LE text that
// begins with a byte-order mark; otherwise the document stays empty and the
// result is false.
bool ParseIniBytes(IniDocument& document, std::string_view bytes);

// Exact, case-sensitive look-ups of the first match, or null.
const IniSection* FindIniSection(const IniDocument& document, std::wstring_view name);
const IniEntry* FindIniEntry(const IniSection& section, std::wstring_view key);

// Sets the value when the key is there; false, with the value untouched,
// when it is not.
bool ReadIniValue(const IniSection& section, std::wstring_view key, std::wstring& value);
// The same for a decimal number.
bool ReadIniDecimal(const IniSection& section, std::wstring_view key, int& value);
