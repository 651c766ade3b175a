/*
 * Checks that an exception thrown inside a system callback is held back while system code is on
 * the stack and comes out only when the caller asks for it. The state travels to the callback
 * through its LPARAM.
 */
#include "core/CallbackGuard.h"
#include "core/ExceptionHandling.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

struct EnumState {
    CallbackFailure failure;
    int calls = 0;
};

BOOL CALLBACK FailingEnumeration(HWND, LPARAM parameter) noexcept
{
    auto* state = reinterpret_cast<EnumState*>(parameter);
    // Run returns its first argument when the body throws, here FALSE.
    return state->failure.Run(FALSE, [&]() -> BOOL {
        ++state->calls;
        throw std::runtime_error("from the callback");
    });
}

TEST(CallbackGuard, FailureCrossesTheSystemCallAndIsRethrownAfterIt)
{
    EnumState state;
    ::EnumWindows(FailingEnumeration, reinterpret_cast<LPARAM>(&state));
    EXPECT_EQ(state.calls, 1);  // the fallback FALSE stops the enumeration
    ASSERT_TRUE(state.failure.Failed());
    EXPECT_THROW(state.failure.RethrowIfFailed(), std::runtime_error);
    // Rethrowing also clears the stored failure.
    EXPECT_FALSE(state.failure.Failed());
}

TEST(CallbackGuard, TranslatedFaultsAreKeptLikeOtherFailures)
{
    InstallCrashTranslator();
    CallbackFailure failure;
    int result = failure.Run(-1, []() -> int { return *static_cast<volatile int*>(nullptr); });
    // The null read became an exception inside Run, so the fallback -1 came back.
    EXPECT_EQ(result, -1);
    EXPECT_THROW(failure.RethrowIfFailed(), Exception);
}

}  // namespace
