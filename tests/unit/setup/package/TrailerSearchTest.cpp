/*
 * Checks the search for the trailer magic in two steps: how a file is cut into blocks read from
 * its end towards its start, and how the last magic is picked out of one block's bytes. The steps
 * depend on each other, because a magic cut by the end of a block is left to the block that
 * overlaps it.
 */
#include "setup/package/TrailerSearch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

namespace {

TEST(TrailerSearch, BlocksStepBackSoThatNoMagicIsCutAndEndAtTheFileStart)
{
    constexpr std::int64_t block = kTrailerSearchBlock;
    const std::int64_t size = 3 * block;
    std::vector<TrailerSearchBlock> blocks;
    for (std::uint32_t index = 0; std::optional<TrailerSearchBlock> next = TrailerBlock(size, index); ++index)
        blocks.push_back(*next);
    // With full blocks of B bytes the starts are 2B, B + 9, 18 and 0. The overlap is one byte less
    // than the ten-byte magic, so three blocks' worth of bytes takes four reads.
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_EQ(blocks[0].start, 2 * block);
    EXPECT_EQ(blocks[0].length, kTrailerSearchBlock);
    for (std::size_t i = 1; i < blocks.size(); ++i)
        EXPECT_EQ(blocks[i].start + static_cast<std::int64_t>(blocks[i].length), blocks[i - 1].start + 9) << i;
    EXPECT_EQ(blocks.back().start, 0);

    // A file shorter than a block is one block, read whole.
    std::optional<TrailerSearchBlock> whole = TrailerBlock(1500, 0);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->start, 0);
    EXPECT_EQ(whole->length, 1500u);
    EXPECT_FALSE(TrailerBlock(1500, 1));
}

TEST(TrailerSearch, TheLastWholeMagicInTheBytesIsFound)
{
    struct Case {
        std::vector<std::size_t> magics;
        std::optional<std::size_t> found;
    } cases[] = {
        {{}, std::nullopt},
        {{0}, 0},
        {{990}, 990},
        {{100, 700}, 700},
        // Cut by the end: the next block towards the end holds it whole.
        {{995}, std::nullopt},
    };
    for (const Case& c : cases) {
        unsigned char bytes[1000];
        // The filler is the magic's own first letter, so a match on one byte proves nothing.
        std::memset(bytes, 'Q', sizeof bytes);
        for (std::size_t at : c.magics)
            std::memcpy(bytes + at, "QUOLMERSFX", std::min<std::size_t>(10, sizeof bytes - at));
        EXPECT_EQ(FindLastMagic(bytes, sizeof bytes), c.found) << (c.magics.empty() ? 0 : c.magics.back());
    }
}

}  // namespace
