/*
 * Checks how 64-bit byte counts become positions on a progress bar whose range is an int,
 * including the change of unit for large totals and the sum over several items.
 */
#include "setup/ui/ByteProgress.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// 2147483647 still fits an int and is counted in bytes. One byte more switches to kilobytes:
// 2147483648 / 1024 = 2097152.
TEST(ByteProgress, TotalsBeyondTheBarsRangeAreCountedInKilobytesForGood)
{
    struct Case {
        std::uint64_t total;
        int range;
    } cases[] = {
        {2147483647ull, 2147483647},
        {2147483648ull, 2097152},
        {10ull * 1024 * 1024 * 1024, 10 * 1024 * 1024},
    };
    for (const Case& c : cases) {
        ByteProgress progress;
        EXPECT_EQ(progress.SetTotal(c.total), c.range) << c.total;
    }
    ByteProgress progress;
    progress.SetTotal(3ull * 1024 * 1024 * 1024);
    // The earlier 3 GB total fixed the unit, so 4096 bytes now count as 4 and not as 4096.
    EXPECT_EQ(progress.SetTotal(4096), 4);
    progress.NextItem(4096);
    EXPECT_EQ(progress.Position(2048), std::optional<int>(2));
}

TEST(ByteProgress, ItemsAddUpAndTheLastReportReachesTheTotal)
{
    ByteProgress progress;
    progress.SetTotal(60);
    std::vector<std::optional<int>> positions;
    for (std::uint64_t item : {10, 20, 30}) {
        progress.NextItem(item);
        positions.push_back(progress.Position(item / 2));
        positions.push_back(progress.Position(item));
    }
    // Halfway through the third item the position is 10 + 20 + 15 = 45. The report that reaches 60
    // gives no position.
    EXPECT_EQ(positions, (std::vector<std::optional<int>>{5, 10, 20, 30, 45, std::nullopt}));
    // A new total starts the count again.
    progress.SetTotal(60);
    progress.NextItem(10);
    EXPECT_EQ(progress.Position(10), std::optional<int>(10));
}

}  // namespace
