#include "session/ui/ActionStartText.h"
#include "session/ui/MessageFields.h"
#include "session/ui/ProgressFields.h"
#include "session/ui/TimeRemaining.h"
#include "tests/NarrowText.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(InstallerMessageText, ActionStartGivesTheNameAndTheTrimmedDescription)
{
    struct Case {
        const wchar_t* text;
        bool accepted;
        const wchar_t* name;
        const wchar_t* description;
    } cases[] = {
        {L"Action 12:34:56: InstallFiles.  Copying new files  ", true, L"InstallFiles", L"Copying new files"},
        {L"Action 12:34:56: CostFinalize. ", true, L"CostFinalize", L""},
        {L"Action 12:34:56: InstallFiles.", false, L"", L""},
        {L"", false, L"", L""},
    };
    for (const Case& c : cases) {
        std::wstring name, description;
        EXPECT_EQ(ParseActionStartText(c.text, name, description), c.accepted) << Narrow(c.text);
        EXPECT_EQ(name, c.name) << Narrow(c.text);
        EXPECT_EQ(description, c.description) << Narrow(c.text);
    }
}

TEST(InstallerMessageText, CommonDataReadsNumberedAndNamedFields)
{
    struct Case {
        const wchar_t* text;
        std::optional<MessageFields> fields;
    } cases[] = {
        {L"1: 0 2: 1033 3: 1252 ", MessageFields{0, 1033, 1252}},
        {L"Message type: 2, Argument: 1", MessageFields{2, 1, 0}},
        {L"MESSAGE TYPE: 2 argument: 0", MessageFields{2, 0, 0}},
        // Caption texts are not used.
        {L"Message type: 1, Argument: 5", std::nullopt},
        {L"1: 1 2: 5", std::nullopt},
        {L"4: 7", std::nullopt},
        // A word label stands for the last numeric label's field; before one it has none.
        {L"2: 5 Other: 6", MessageFields{0, 6, 0}},
        {L"Other: 6", std::nullopt},
        {L"", std::nullopt},
        // Digits past what a field holds stay at its largest value.
        {L"2: 99999999999999999999999 3: 4294967296", MessageFields{0, 2147483647, 2147483647}},
    };
    for (const Case& c : cases) {
        MessageFields fields{};
        const bool accepted = ParseMessageFields(c.text, fields);
        EXPECT_EQ(accepted, c.fields.has_value()) << Narrow(c.text);
        if (accepted && c.fields) {
            EXPECT_EQ(fields, *c.fields) << Narrow(c.text);
        }
    }
}

TEST(InstallerMessageText, ProgressReadsFieldsOneToFour)
{
    struct Case {
        const wchar_t* text;
        std::optional<ProgressFields> fields;
    } cases[] = {
        {L"1: 0 2: 5000 3: 0 4: 1 ", ProgressFields{0, 5000, 0, 1}},
        {L"1: 2 2: 100 ", ProgressFields{2, 100, 0, 0}},
        // Fields not named keep their presets.
        {L"2: 7 ", ProgressFields{4, 7, 0, 0}},
        {L"", ProgressFields{4, 0, 0, 0}},
        {L"5: 1 ", std::nullopt},
        {L"0: 1 ", std::nullopt},
        // Digits that end the text are not taken, so the colon has no value.
        {L"1: 2 2: 100", std::nullopt},
        {L": 3 ", std::nullopt},
    };
    for (const Case& c : cases) {
        ProgressFields fields{4, 0, 0, 0};
        const bool accepted = ParseProgressFields(c.text, fields);
        EXPECT_EQ(accepted, c.fields.has_value()) << Narrow(c.text);
        if (accepted && c.fields) {
            EXPECT_EQ(fields, *c.fields) << Narrow(c.text);
        }
    }
}

// A clock that started at 1000 with the total given; `done` ticks after `elapsed` seconds.
std::optional<std::uint32_t> Estimate(ProgressClock& clock, std::uint32_t done, std::int64_t elapsed)
{
    clock.doneTicks = done;
    std::uint32_t remaining = 0;
    if (!EstimateTimeRemaining(clock, clock.startTime + elapsed, remaining))
        return std::nullopt;
    return remaining;
}

TEST(InstallerMessageText, TimeRemainingWaitsForAMinuteThenFallsAtOnceAndRisesEveryTwoSeconds)
{
    struct Case {
        std::uint32_t total;
        std::uint32_t done;
        std::int64_t elapsed;
        std::optional<std::uint32_t> first;
    } firsts[] = {
        // Below one tick per second nothing is estimated.
        {1000, 100, 200, std::nullopt},
        {1000, 0, 0, std::nullopt},
        {160, 100, 100, std::nullopt},
        {161, 100, 100, 61},
    };
    for (const Case& c : firsts) {
        ProgressClock clock{.totalTicks = c.total, .startTime = 1000};
        EXPECT_EQ(Estimate(clock, c.done, c.elapsed), c.first) << c.total << " " << c.done << " " << c.elapsed;
    }

    // 1000 ticks in 100 seconds: ten a second, so 3000 more take 300 seconds.
    ProgressClock clock{.totalTicks = 4000, .startTime = 1000};
    ASSERT_EQ(Estimate(clock, 1000, 100), 300u);
    // Later seconds are spent in a modal dialog, so the rate stays.
    auto later = [&](std::int64_t seconds) {
        clock.pausedSeconds = static_cast<std::uint32_t>(seconds);
        return Estimate(clock, 1000, 100 + seconds);
    };
    // The estimate rises to 310: only once two seconds have passed.
    clock.totalTicks = 4100;
    EXPECT_EQ(later(1), std::nullopt);
    EXPECT_EQ(later(2), 310u);
    // It falls to 290: at once.
    clock.totalTicks = 3900;
    EXPECT_EQ(later(2), 290u);
}

}  // namespace
