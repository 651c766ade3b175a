#include "core/TextFormat.h"

#include <gtest/gtest.h>

namespace {

TEST(TextFormat, FillsOnlyPlaceholdersWhoseArgumentFits)
{
    EXPECT_EQ(FormatText(L"%s Setup", {L"Product"}), L"Product Setup");
    EXPECT_EQ(FormatText(L"Progress: %d%% (%s)", {42, L"Product"}), L"Progress: 42% (Product)");
    // Missing arguments and sequences of other kinds stay as written.
    EXPECT_EQ(FormatText(L"%s and %s", {L"Product"}), L"Product and %s");
    EXPECT_EQ(FormatText(L"%x %ls 100%", {L"Product"}), L"%x %ls 100%");
    // A translation that swapped the placeholders: each takes only its own kind.
    EXPECT_EQ(FormatText(L"%d of %s", {L"Product"}), L"%d of Product");
    EXPECT_EQ(FormatText(L"%s of %d", {7, L"Product"}), L"%s of 7");
    EXPECT_EQ(FormatText(L"", {L"Product"}), L"");
}

}  // namespace
