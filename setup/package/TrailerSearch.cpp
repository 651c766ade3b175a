#include "setup/package/TrailerSearch.h"

#include "setup/package/SfxFormat.h"

#include <cstring>

std::int64_t TrailerWindowStart(std::int64_t fileSize, std::uint32_t index) noexcept
{
    // The second window lies 1,004 bytes further back, every later one 1,014.
    constexpr std::int64_t second = 1004;
    constexpr std::int64_t later = 1014;
    std::int64_t back = static_cast<std::int64_t>(kTrailerSearchWindow);
    if (index > 0)
        back += second + later * (static_cast<std::int64_t>(index) - 1);
    return fileSize - back;
}

std::optional<std::size_t> FindLastMagic(const unsigned char (&window)[kTrailerSearchWindow]) noexcept
{
    std::optional<std::size_t> found;
    // Positions 0 to 1,013: with the overlap of the windows every start is covered.
    for (std::size_t at = 0; at + kSfxMagicLength < kTrailerSearchWindow;) {
        if (std::memcmp(window + at, kSfxMagic, kSfxMagicLength) == 0) {
            found = at;
            at += kSfxMagicLength;
        } else {
            ++at;
        }
    }
    return found;
}
