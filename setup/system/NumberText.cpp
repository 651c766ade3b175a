/*
 * Turns text into numbers and byte counts into short size texts. ParseDecimal reads as far as the
 * digits go and gives 0 when there are none.
 */
#include "setup/system/NumberText.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>

namespace {

bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

// The whole units, the truncated hundredths below them and the unit name.
std::wstring FormatUnits(double value, const wchar_t* unit, bool wholeOnly)
{
    auto whole = static_cast<int>(value);
    // Cut off, not rounded. A single digit needs a 0 before it: 1.0625 gives 1 and 6, shown as
    // "1.06".
    auto hundredths = static_cast<int>((value - whole) * 100);
    wchar_t text[64];
    if (wholeOnly)
        std::swprintf(text, 64, L"%d %ls", whole, unit);
    else
        std::swprintf(text, 64, hundredths > 9 ? L"%d.%d %ls" : L"%d.0%d %ls", whole, hundredths, unit);
    return text;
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

std::wstring FormatByteSize(int bytes)
{
    // Exactly 1048576 is still shown as "1024 KB".
    if (bytes > 1048576)
        return FormatUnits(bytes / 1048576.0, L"MB", false);
    double kilobytes = bytes / 1024.0;
    // Hundredths appear only below one kilobyte: 512 gives "0.50 KB", 1536 gives "1 KB".
    return FormatUnits(kilobytes, L"KB", static_cast<int>(kilobytes) > 0);
}
