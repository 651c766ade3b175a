#pragma once
// The bootstrapper's one form of a version number: four signed parts read
// forgivingly from any text, compared part by part as numbers.

#include <cstdint>
#include <string>
#include <string_view>

class Version {
public:
    Version() = default;
    // A text that does not parse gives the zero version.
    explicit Version(std::wstring_view text);
    Version(std::int32_t major, std::int32_t minor, std::int32_t build, std::int32_t revision)
        : major(major), minor(minor), build(build), revision(revision)
    {
    }

    // The first four runs of decimal digits, whatever separates them; parts
    // not found are 0. False, with the zero version, when the text holds no
    // digit or a run exceeds the largest part.
    bool Parse(std::wstring_view text);

    // -1, 0 or 1 as a is lower than, equal to or higher than b.
    static int Compare(const Version& a, const Version& b);
    static bool Equals(const Version& a, const Version& b);
    static bool IsZero(const Version& v);
    // All parts 0, or all 65535.
    static bool IsUnset(const Version& v);
    // Up to the last part that is neither 0 nor 65535, and at least major and
    // minor; an unset version is "0.0.0.0".
    static std::wstring ToString(const Version& v);

    std::int32_t major = 0;
    std::int32_t minor = 0;
    std::int32_t build = 0;
    std::int32_t revision = 0;
};
