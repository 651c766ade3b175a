/*
 * Cuts a file into overlapping blocks from its end backwards and finds the last magic within one
 * block's bytes.
 */
#include "setup/package/TrailerSearch.h"

#include "setup/package/SfxFormat.h"

#include <algorithm>

std::optional<TrailerSearchBlock> TrailerBlock(std::int64_t fileSize, std::uint32_t index) noexcept
{
    constexpr auto block = static_cast<std::int64_t>(kTrailerSearchBlock);
    constexpr std::int64_t step = block - static_cast<std::int64_t>(kSfxMagicLength - 1);
    const std::int64_t end = fileSize - step * index;
    // The sum is the previous block's start. For 100000 bytes, block 0 starts at 34464, block 1
    // covers 0 to 34473, and index 2 yields nothing.
    if (index > 0 && end + step - block <= 0)
        return std::nullopt;
    const std::int64_t start = std::max<std::int64_t>(0, end - block);
    return TrailerSearchBlock{start, static_cast<std::size_t>(end - start)};
}

std::optional<std::size_t> FindLastMagic(const unsigned char* bytes, std::size_t length) noexcept
{
    for (std::size_t at = length; at >= kSfxMagicLength; --at)
        if (IsSfxMagic(bytes + at - kSfxMagicLength))
            return at - kSfxMagicLength;
    return std::nullopt;
}
