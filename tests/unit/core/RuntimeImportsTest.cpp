/*
 * Checks how a 32-bit tick count is widened to 64 bits with the help of the last value given out.
 */
#include "core/RuntimeImports.h"

#include <gtest/gtest.h>

namespace {

TEST(RuntimeImports, TheTickCountFallbackCarriesThe32BitCountPastItsWrap)
{
    constexpr ULONGLONG wrap = 0x100000000ull;
    struct Case {
        const char* name;
        ULONGLONG last;
        DWORD now;
        ULONGLONG expected;
    } cases[] = {
        {"the first count", 0, 1234, 1234},
        {"later in the same round", 1000, 5000, 5000},
        {"a little earlier, read by a thread that came late", 5000, 4990, 4990},
        {"past the wrap", 0xFFFFFF00ull, 0x10, wrap + 0x10},
        {"past the second wrap", wrap + 0xFFFFFFF0ull, 0x5, 2 * wrap + 0x5},
        {"read before the wrap, given out after it", wrap + 0x10, 0xFFFFFFF0u, 0xFFFFFFF0ull},
    };
    // The result may lie below the last value: after wrap + 0x10, a reading of 0xFFFFFFF0 belongs
    // to the round before.
    for (const Case& c : cases)
        EXPECT_EQ(ExtendTickCount(c.last, c.now), c.expected) << c.name;
}

}  // namespace
