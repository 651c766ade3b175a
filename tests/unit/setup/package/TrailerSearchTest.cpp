#include "setup/package/TrailerSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace {

TEST(TrailerSearch, WindowsStepBackSoThatNeighboursOverlapByAtLeastTheMagic)
{
    const std::int64_t size = 100000;
    EXPECT_EQ(TrailerWindowStart(size, 0), size - 1024);
    EXPECT_EQ(TrailerWindowStart(size, 1), size - 2028);
    EXPECT_EQ(TrailerWindowStart(size, 2), size - 3042);
    // A trailer followed by a 5,864-byte signature has its magic 5,876 bytes
    // before the end: inside the sixth window and not the fifth.
    const std::int64_t magic = size - 5876;
    EXPECT_LT(magic, TrailerWindowStart(size, 4));
    EXPECT_GE(magic, TrailerWindowStart(size, 5));
    EXPECT_LE(magic, TrailerWindowStart(size, 5) + 1013);
    EXPECT_LT(TrailerWindowStart(1500, 1), 0);
}

TEST(TrailerSearch, TheLastMagicInTheWindowIsFound)
{
    struct Case {
        std::vector<std::size_t> magics;
        std::optional<std::size_t> found;
    } cases[] = {
        {{}, std::nullopt},
        {{0}, 0},
        {{1013}, 1013},
        {{100, 700}, 700},
        // One that ends at the window's last byte starts the window nearer the end.
        {{1014}, std::nullopt},
    };
    for (const Case& c : cases) {
        unsigned char window[kTrailerSearchWindow];
        std::memset(window, 'Q', sizeof window);
        for (std::size_t at : c.magics)
            std::memcpy(window + at, "QUOLMERSFX", std::min<std::size_t>(10, sizeof window - at));
        EXPECT_EQ(FindLastMagic(window), c.found) << (c.magics.empty() ? 0 : c.magics.back());
    }
}

}  // namespace
