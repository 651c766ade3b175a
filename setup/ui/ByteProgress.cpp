/*
 * Maps byte counts to bar positions by dividing total and progress by the same unit.
 */
#include "setup/ui/ByteProgress.h"

#include <algorithm>
#include <climits>

int ByteProgress::SetTotal(std::uint64_t bytes) noexcept
{
    done = 0;
    itemSize = 0;
    // A total of 3 GiB exceeds INT_MAX and gives a range of 3145728 units.
    if (bytes > static_cast<std::uint64_t>(INT_MAX))
        unitBytes = 1024;
    // Beyond 2 TiB even the units overflow the bar; it then fills at the end.
    range = static_cast<int>(std::min<std::uint64_t>(bytes / static_cast<std::uint64_t>(unitBytes), INT_MAX));
    return range;
}

void ByteProgress::NextItem(std::uint64_t bytes) noexcept
{
    done += itemSize;
    itemSize = bytes;
}

std::optional<int> ByteProgress::Position(std::uint64_t itemBytes) const noexcept
{
    const std::uint64_t position = (done + itemBytes) / static_cast<std::uint64_t>(unitBytes);
    // With a range of 0 this holds for every position, so no position is ever given.
    if (position >= static_cast<std::uint64_t>(range))
        return std::nullopt;
    return static_cast<int>(position);
}
