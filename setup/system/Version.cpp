/*
 * Reads, compares and writes four-part version numbers. Parsing fills a local array and sets the
 * object only once the text has proved valid, and the comparisons and the writing go through the
 * same array form, from major to revision.
 */
#include "setup/system/Version.h"

#include <array>
#include <climits>

namespace {

bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

std::array<std::int32_t, 4> Parts(const Version& v)
{
    return {v.major, v.minor, v.build, v.revision};
}

bool IsFiller(std::int32_t part)
{
    return part == 0 || part == 65535;
}

}  // namespace

Version::Version(std::wstring_view text)
{
    Parse(text);
}

bool Version::Parse(std::wstring_view text)
{
    *this = Version();
    std::array<std::int32_t, 4> parts{};
    std::size_t i = 0;
    std::size_t read = 0;
    for (; read < parts.size(); ++read) {
        // Everything that is not a digit separates, a minus sign included: "v1.2-beta3" gives
        // 1.2.3.0. Digits after the fourth run are not looked at.
        while (i < text.size() && !IsDigit(text[i]))
            ++i;
        if (i == text.size())
            break;
        // 64 bits wide, so that one more digit on a part still within INT_MAX cannot overflow
        // before the check below.
        std::int64_t part = 0;
        for (; i < text.size() && IsDigit(text[i]); ++i) {
            part = part * 10 + (text[i] - L'0');
            if (part > INT_MAX)
                return false;
        }
        parts[read] = static_cast<std::int32_t>(part);
    }
    if (read == 0)
        return false;
    *this = Version(parts[0], parts[1], parts[2], parts[3]);
    return true;
}

int Version::Compare(const Version& a, const Version& b)
{
    std::array<std::int32_t, 4> left = Parts(a), right = Parts(b);
    for (std::size_t i = 0; i < left.size(); ++i) {
        // The first differing part decides, so 1.10 is higher than 1.9.
        if (left[i] != right[i])
            return left[i] < right[i] ? -1 : 1;
    }
    return 0;
}

bool Version::Equals(const Version& a, const Version& b)
{
    return Compare(a, b) == 0;
}

bool Version::IsZero(const Version& v)
{
    return Equals(v, Version());
}

bool Version::IsUnset(const Version& v)
{
    return IsZero(v) || Equals(v, Version(65535, 65535, 65535, 65535));
}

std::wstring Version::ToString(const Version& v)
{
    if (IsUnset(v))
        return L"0.0.0.0";
    std::array<std::int32_t, 4> parts = Parts(v);
    // A version of fillers only that is not unset, such as 0.65535.0.0, still
    // writes its major and minor.
    std::size_t last = 1;
    for (std::size_t i = parts.size(); i-- > 2;) {
        if (!IsFiller(parts[i])) {
            last = i;
            break;
        }
    }
    std::wstring text = std::to_wstring(parts[0]);
    for (std::size_t i = 1; i <= last; ++i)
        text += L'.' + std::to_wstring(parts[i]);
    return text;
}
