#include "setup/system/NumberText.h"

#include "core/ErrorReports.h"
#include "core/ResourceModule.h"
#include "resources/StringIds.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>

namespace {

bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

// The whole units, the truncated hundredths below them and the unit name.
std::wstring FormatUnits(double value, const std::wstring& unit, const std::wstring& separator, bool wholeOnly)
{
    auto whole = static_cast<int>(value);
    auto hundredths = static_cast<int>((value - whole) * 100);
    wchar_t digits[16];
    std::swprintf(digits, 16, L"%02d", hundredths);
    std::wstring text = std::to_wstring(whole);
    if (!wholeOnly)
        text += separator + digits;
    return text + L" " + unit;
}

std::wstring LocaleText(LCTYPE item)
{
    wchar_t text[16] = L"";
    return ::GetLocaleInfoW(LOCALE_USER_DEFAULT, item, text, 16) > 0 ? text : L"";
}

// The English unit when a language library lacks the text.
std::wstring UnitName(unsigned id, const wchar_t* fallback)
{
    std::wstring name = LoadStringResource(GetResourceModule(), id);
    return name.empty() ? fallback : name;
}

}  // namespace

int ParseDecimal(std::wstring_view text)
{
    std::size_t i = std::min(text.find_first_not_of(L' '), text.size());
    bool negative = false;
    if (i < text.size() && text[i] == L'-') {
        negative = true;
        ++i;
        if (i < text.size() && text[i] == L'+')
            ++i;
    } else if (i < text.size() && text[i] == L'+') {
        ++i;
    }
    // Unsigned, so a number that is too long wraps around without undefined behavior: "4294967297"
    // gives 1.
    std::uint32_t value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i)
        value = value * 10 + static_cast<std::uint32_t>(text[i] - L'0');
    return static_cast<int>(negative ? 0u - value : value);
}

bool IsAllDigits(std::wstring_view text)
{
    return std::all_of(text.begin(), text.end(), IsDigit);
}

ByteUnits UserByteUnits()
{
    ByteUnits units;
    if (std::wstring separator = LocaleText(LOCALE_SDECIMAL); !separator.empty())
        units.decimalSeparator = separator;
    units.kilobytes = UnitName(IDS_UNIT_KILOBYTES, L"KB");
    units.megabytes = UnitName(IDS_UNIT_MEGABYTES, L"MB");
    return units;
}

std::wstring FormatByteSize(int bytes, const ByteUnits& units)
{
    if (bytes > 1048576)
        return FormatUnits(bytes / 1048576.0, units.megabytes, units.decimalSeparator, false);
    double kilobytes = bytes / 1024.0;
    return FormatUnits(kilobytes, units.kilobytes, units.decimalSeparator, static_cast<int>(kilobytes) > 0);
}

std::wstring FormatByteSize(int bytes)
{
    return FormatByteSize(bytes, UserByteUnits());
}
